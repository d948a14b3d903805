#include "imagepipe/jpeg/inversedct.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace RkImagePipeline::Jpeg {
namespace {

// Four values side by side. They are unsigned because sums may wrap around on damaged data.
using Lanes = uint32_t __attribute__((vector_size(16), may_alias));

// Factors with 13 fractional bits.
constexpr int kFactorBits = 13;
constexpr int16_t kFactor0_765367 = 6270;
constexpr int16_t kFactor1_082392 = 8867;
constexpr int16_t kFactor1_414214 = 11585;
constexpr int16_t kFactor2_613126 = 21407;

// Multiplies the low 16 bits of each lane, taken as signed, and rounds.
Lanes Multiply(Lanes x, int16_t factor) {
  const __m128i product = _mm_madd_epi16(__m128i(x), _mm_set1_epi32(factor));
  return Lanes(_mm_srai_epi32(_mm_add_epi32(product, _mm_set1_epi32(1 << (kFactorBits - 1))), kFactorBits));
}

// Stores four rows of four values as four columns. A row of a block is two Lanes.
inline void StoreTransposed(Lanes a, Lanes b, Lanes c, Lanes d, Lanes* target) {
  const Lanes abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5),
              abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Lanes cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5),
              cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  target[0] = __builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5);
  target[2] = __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7);
  target[4] = __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
  target[6] = __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7);
}

// Transforms the four columns that begin at the source into the four rows that begin at the target.
[[gnu::always_inline]] inline void TransformColumnsToRows(const Lanes* source, Lanes* target) {
  const auto x = [source](size_t row) { return source[2 * row]; };

  const Lanes sum04 = x(0) + x(4), difference04 = x(0) - x(4);
  const Lanes sum26 = x(2) + x(6), rotated26 = Multiply(x(2) - x(6), kFactor1_414214) - sum26;
  const Lanes even0 = sum04 + sum26, even3 = sum04 - sum26;
  const Lanes even1 = difference04 + rotated26, even2 = difference04 - rotated26;

  const Lanes sum17 = x(1) + x(7), difference17 = x(1) - x(7);
  const Lanes sum53 = x(5) + x(3), difference53 = x(5) - x(3);
  const Lanes shared = Multiply(difference53 - difference17, kFactor0_765367);
  const Lanes odd0 = sum17 + sum53;
  const Lanes odd1 = Multiply(difference17, kFactor1_082392) - odd0 - shared;
  const Lanes odd2 = Multiply(sum17 - sum53, kFactor1_414214) - odd1;
  const Lanes odd3 = shared + odd2 - Multiply(difference53, kFactor2_613126);

  StoreTransposed(even0 + odd0, even1 + odd1, even2 + odd2, even3 - odd3, target);
  StoreTransposed(even3 + odd3, even2 - odd2, even1 - odd1, even0 - odd0, target + 1);
}

[[gnu::always_inline]] inline void TransformAndTranspose(const Block& source, Block& target) {
  const auto* from = reinterpret_cast<const Lanes*>(source.data());
  auto* to = reinterpret_cast<Lanes*>(target.data());
  TransformColumnsToRows(from, to);
  TransformColumnsToRows(from + 1, to + kBlockSide);
}

}  // namespace

Block InverseDct(Block& coefficients) {
  Block transposed, values;
  TransformAndTranspose(coefficients, transposed);
  TransformAndTranspose(transposed, values);

  // Unrolled, because a plain fill becomes a string instruction that takes long to start.
  auto* lanes = reinterpret_cast<Lanes*>(coefficients.data());
#pragma GCC unroll 16
  for (size_t i = 0; i < 2 * kBlockSide; ++i) lanes[i] = Lanes{};
  return values;
}

void StoreSamples(const Block& block, BlockTarget target) {
  const auto* values = reinterpret_cast<const Lanes*>(block.data());
  const auto toLevels = [](Lanes value) {
    return _mm_srai_epi32(__m128i(value + kLevelBias), kFractionBits);
  };
  for (size_t row = 0; row < kBlockSide; ++row) {
    // The two packs saturate, which limits each level to a byte.
    const __m128i levels = _mm_packs_epi32(toLevels(values[2 * row]), toLevels(values[2 * row + 1]));
    _mm_storeu_si64(target.Row(row), _mm_packus_epi16(levels, levels));
  }
}

void StoreFlatSamples(int32_t dcCoefficient, BlockTarget target) {
  const int32_t sample = std::clamp(ToLevel(dcCoefficient), 0, 255);
  for (size_t row = 0; row < kBlockSide; ++row) std::memset(target.Row(row), sample, kBlockSide);
}

}  // namespace RkImagePipeline::Jpeg
