#include "imagepipe/jpeg/inversedct.h"

#include <algorithm>
#include <cstring>

#include "imagepipe/vectors.h"

// Four columns are transformed side by side. The values are unsigned because sums may wrap around on damaged
// data.

namespace RkImagePipeline::Jpeg {
namespace {

// Factors with 13 fractional bits.
constexpr int kFactorBits = 13;
constexpr int16_t kFactor0_765367 = 6270;
constexpr int16_t kFactor1_082392 = 8867;
constexpr int16_t kFactor1_414214 = 11585;
constexpr int16_t kFactor2_613126 = 21407;

Dwords Multiply(Dwords x, int16_t factor) {
  return Dwords((MultiplyLowWords(x, factor) + (1 << (kFactorBits - 1))) >> kFactorBits);
}

// Stores four rows of four values as four columns. A row of a block is two vectors.
inline void StoreTransposed(Dwords a, Dwords b, Dwords c, Dwords d, Dwords* target) {
  const Dwords abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  const Dwords abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Dwords cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Dwords cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  target[0] = __builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5);
  target[2] = __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7);
  target[4] = __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
  target[6] = __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7);
}

// Transforms the four columns that begin at the source into the four rows that begin at the target.
[[gnu::always_inline]] inline void TransformColumnsToRows(const Dwords* source, Dwords* target) {
  const auto x = [source](size_t row) { return source[2 * row]; };

  const Dwords sum04 = x(0) + x(4), difference04 = x(0) - x(4);
  const Dwords sum26 = x(2) + x(6), rotated26 = Multiply(x(2) - x(6), kFactor1_414214) - sum26;
  const Dwords even0 = sum04 + sum26, even3 = sum04 - sum26;
  const Dwords even1 = difference04 + rotated26, even2 = difference04 - rotated26;

  const Dwords sum17 = x(1) + x(7), difference17 = x(1) - x(7);
  const Dwords sum53 = x(5) + x(3), difference53 = x(5) - x(3);
  const Dwords shared = Multiply(difference53 - difference17, kFactor0_765367);
  const Dwords odd0 = sum17 + sum53;
  const Dwords odd1 = Multiply(difference17, kFactor1_082392) - odd0 - shared;
  const Dwords odd2 = Multiply(sum17 - sum53, kFactor1_414214) - odd1;
  const Dwords odd3 = shared + odd2 - Multiply(difference53, kFactor2_613126);

  StoreTransposed(even0 + odd0, even1 + odd1, even2 + odd2, even3 - odd3, target);
  StoreTransposed(even3 + odd3, even2 - odd2, even1 - odd1, even0 - odd0, target + 1);
}

[[gnu::always_inline]] inline void TransformAndTranspose(const Block& source, Block& target) {
  const auto* from = reinterpret_cast<const Dwords*>(source.data());
  auto* to = reinterpret_cast<Dwords*>(target.data());
  TransformColumnsToRows(from, to);
  TransformColumnsToRows(from + 1, to + kBlockSide);
}

}  // namespace

Block InverseDct(Block& coefficients) {
  Block transposed, values;
  TransformAndTranspose(coefficients, transposed);
  TransformAndTranspose(transposed, values);

  // Unrolled, because a plain fill becomes a string instruction that takes long to start.
  auto* vectors = reinterpret_cast<Dwords*>(coefficients.data());
#pragma GCC unroll 16
  for (size_t i = 0; i < 2 * kBlockSide; ++i) vectors[i] = Dwords{};
  return values;
}

void StoreSamples(const Block& block, BlockTarget target) {
  const auto* values = reinterpret_cast<const Dwords*>(block.data());
  const auto levels = [values](size_t i) { return SignedDwords(values[i] + kLevelBias) >> kFractionBits; };
  for (size_t row = 0; row < kBlockSide; ++row) {
    StoreClamped(levels(2 * row), levels(2 * row + 1), target.Row(row));
  }
}

void StoreFlatSamples(int32_t dcCoefficient, BlockTarget target) {
  const int32_t sample = std::clamp(ToLevel(dcCoefficient), 0, 255);
  for (size_t row = 0; row < kBlockSide; ++row) std::memset(target.Row(row), sample, kBlockSide);
}

}  // namespace RkImagePipeline::Jpeg
