#include "imagepipe/jpeg/inversedct.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "imagepipe/vectors.h"

// Four columns are transformed side by side, or eight where the processor has AVX2. The values are unsigned
// because sums may wrap around on damaged data.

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

// Transforms the four columns that begin at the source into the four rows that begin at the target. The lower
// half of the columns is not read where it is known to be zero.
template <bool kLowerHalfIsZero = false>
[[gnu::always_inline]] inline void TransformColumnsToRows(const Dwords* source, Dwords* target) {
  const auto x = [source](size_t row) {
    return kLowerHalfIsZero && row >= kBlockSide / 2 ? Dwords{} : source[2 * row];
  };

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

bool HasEmptyRightHalf(const Block& block) {
  const auto* vectors = reinterpret_cast<const Dwords*>(block.data());
  Dwords any = vectors[1];
  for (size_t row = 1; row < kBlockSide; ++row) any |= vectors[2 * row + 1];
  return (Qwords(any)[0] | Qwords(any)[1]) == 0;
}

// Most blocks of a scanned page have no coefficient in the right half of their rows. Those columns transform
// to zeros, which become the lower half of every column of the second pass.
[[gnu::always_inline]] inline Block NarrowInverseDct(Block& coefficients) {
  Block transposed, values;
  const auto* from = reinterpret_cast<const Dwords*>(coefficients.data());
  auto* middle = reinterpret_cast<Dwords*>(transposed.data());
  auto* to = reinterpret_cast<Dwords*>(values.data());
  TransformColumnsToRows(from, middle);
  if (HasEmptyRightHalf(coefficients)) {
    TransformColumnsToRows<true>(middle, to);
    TransformColumnsToRows<true>(middle + 1, to + kBlockSide);
  } else {
    TransformColumnsToRows(from + 1, middle + kBlockSide);
    TransformColumnsToRows(middle, to);
    TransformColumnsToRows(middle + 1, to + kBlockSide);
  }

  // Unrolled, because a plain fill becomes a string instruction that takes long to start.
  auto* vectors = reinterpret_cast<Dwords*>(coefficients.data());
#pragma GCC unroll 16
  for (size_t i = 0; i < 2 * kBlockSide; ++i) vectors[i] = Dwords{};
  return values;
}

// For values that already hold the level bias.
void NarrowStoreSamples(const Block& block, BlockTarget target) {
  const auto* values = reinterpret_cast<const Dwords*>(block.data());
  const auto levels = [values](size_t i) { return SignedDwords(values[i]) >> kFractionBits; };
  for (size_t row = 0; row < kBlockSide; ++row) {
    StoreClamped(levels(2 * row), levels(2 * row + 1), target.Row(row));
  }
}

// A whole row or column of a block is one vector of eight values. Functions that take or give such vectors
// must be compiled for AVX2 themselves, and so are all marked.
using Lanes = __m256i;
constexpr int kLowerHalves = 0x20, kUpperHalves = 0x31;
constexpr size_t kRowsPerPacking = 4;

struct LaneBlock {
  Lanes& operator[](size_t i) { return rows[i]; }
  const Lanes& operator[](size_t i) const { return rows[i]; }

  Lanes rows[kBlockSide];
};

[[gnu::target("avx2")]] inline Lanes Add(Lanes a, Lanes b) {
  return _mm256_add_epi32(a, b);
}

[[gnu::target("avx2")]] inline Lanes Subtract(Lanes a, Lanes b) {
  return _mm256_sub_epi32(a, b);
}

[[gnu::target("avx2")]] inline Lanes Multiply(Lanes x, int16_t factor) {
  const Lanes product = _mm256_madd_epi16(x, _mm256_set1_epi32(factor));
  return _mm256_srai_epi32(_mm256_add_epi32(product, _mm256_set1_epi32(1 << (kFactorBits - 1))), kFactorBits);
}

// Transforms the eight columns of the rows, or the eight rows of the columns.
[[gnu::target("avx2")]] inline LaneBlock Transform(const LaneBlock& x) {
  const Lanes sum04 = Add(x[0], x[4]), difference04 = Subtract(x[0], x[4]);
  const Lanes sum26 = Add(x[2], x[6]);
  const Lanes rotated26 = Subtract(Multiply(Subtract(x[2], x[6]), kFactor1_414214), sum26);
  const Lanes even0 = Add(sum04, sum26), even3 = Subtract(sum04, sum26);
  const Lanes even1 = Add(difference04, rotated26), even2 = Subtract(difference04, rotated26);

  const Lanes sum17 = Add(x[1], x[7]), difference17 = Subtract(x[1], x[7]);
  const Lanes sum53 = Add(x[5], x[3]), difference53 = Subtract(x[5], x[3]);
  const Lanes shared = Multiply(Subtract(difference53, difference17), kFactor0_765367);
  const Lanes odd0 = Add(sum17, sum53);
  const Lanes odd1 = Subtract(Subtract(Multiply(difference17, kFactor1_082392), odd0), shared);
  const Lanes odd2 = Subtract(Multiply(Subtract(sum17, sum53), kFactor1_414214), odd1);
  const Lanes odd3 = Subtract(Add(shared, odd2), Multiply(difference53, kFactor2_613126));

  return {Add(even0, odd0), Add(even1, odd1),      Add(even2, odd2),      Subtract(even3, odd3),
          Add(even3, odd3), Subtract(even2, odd2), Subtract(even1, odd1), Subtract(even0, odd0)};
}

[[gnu::target("avx2")]] inline LaneBlock Transpose(const LaneBlock& r) {
  LaneBlock pairs, quads;
  for (size_t i = 0; i < kBlockSide; i += 2) {
    pairs[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
    pairs[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
  }
  for (size_t i = 0; i < kBlockSide; i += 4) {
    quads[i] = _mm256_unpacklo_epi64(pairs[i], pairs[i + 2]);
    quads[i + 1] = _mm256_unpackhi_epi64(pairs[i], pairs[i + 2]);
    quads[i + 2] = _mm256_unpacklo_epi64(pairs[i + 1], pairs[i + 3]);
    quads[i + 3] = _mm256_unpackhi_epi64(pairs[i + 1], pairs[i + 3]);
  }
  LaneBlock columns;
  for (size_t i = 0; i < kBlockSide / 2; ++i) {
    columns[i] = _mm256_permute2x128_si256(quads[i], quads[i + 4], kLowerHalves);
    columns[i + 4] = _mm256_permute2x128_si256(quads[i], quads[i + 4], kUpperHalves);
  }
  return columns;
}

[[gnu::target("avx2")]] inline LaneBlock WideTransform(Block& coefficients) {
  // Blocks are aligned for SSE2 only.
  auto* rows = reinterpret_cast<__m256i_u*>(coefficients.data());
  LaneBlock x;
  // Unrolled for the reason given above.
#pragma GCC unroll 8
  for (size_t i = 0; i < kBlockSide; ++i) {
    x[i] = _mm256_loadu_si256(&rows[i]);
    _mm256_storeu_si256(&rows[i], _mm256_setzero_si256());
  }
  return Transpose(Transform(Transpose(Transform(x))));
}

[[gnu::target("avx2")]] Block WideInverseDct(Block& coefficients) {
  const LaneBlock values = WideTransform(coefficients);
  Block block;
  auto* rows = reinterpret_cast<__m256i_u*>(block.data());
  for (size_t i = 0; i < kBlockSide; ++i) _mm256_storeu_si256(&rows[i], values[i]);
  return block;
}

// Four rows of eight samples, row by row.
[[gnu::target("avx2")]] inline Lanes FourRowsOfSamples(const Lanes* rows) {
  Lanes levels[kRowsPerPacking];
  for (size_t i = 0; i < kRowsPerPacking; ++i) {
    levels[i] = _mm256_srai_epi32(_mm256_add_epi32(rows[i], _mm256_set1_epi32(kLevelBias)), kFractionBits);
  }
  // Packing works within each half, which leaves the halves of the rows interleaved.
  const Lanes words01 = _mm256_packs_epi32(levels[0], levels[1]),
              words23 = _mm256_packs_epi32(levels[2], levels[3]);
  return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23),
                                     _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

[[gnu::target("avx2")]] void WideStoreTransformedSamples(Block& coefficients, BlockTarget target) {
  const LaneBlock values = WideTransform(coefficients);
  for (size_t first = 0; first < kBlockSide; first += kRowsPerPacking) {
    const Lanes samples = FourRowsOfSamples(&values[first]);
    const __m128i low = _mm256_castsi256_si128(samples), high = _mm256_extracti128_si256(samples, 1);
    const __m128i rows[] = {low, _mm_unpackhi_epi64(low, low), high, _mm_unpackhi_epi64(high, high)};
    for (size_t row = 0; row < kRowsPerPacking; ++row) {
      _mm_storel_epi64(reinterpret_cast<__m128i_u*>(target.Row(first + row)), rows[row]);
    }
  }
}

}  // namespace

Block InverseDct(Block& coefficients, VectorPath path) {
  return path == VectorPath::Avx2 ? WideInverseDct(coefficients) : NarrowInverseDct(coefficients);
}

void StoreTransformedSamples(Block& coefficients, BlockTarget target, VectorPath path) {
  if (path == VectorPath::Avx2) return WideStoreTransformedSamples(coefficients, target);
  // The first coefficient reaches every value with a weight of one, and is never multiplied. So the bias can
  // be added to it, once, in place of the 64 values.
  coefficients[0] += kLevelBias;
  NarrowStoreSamples(NarrowInverseDct(coefficients), target);
}

void StoreFlatSamples(int32_t dcCoefficient, BlockTarget target) {
  const int32_t sample = std::clamp(ToLevel(dcCoefficient), 0, 255);
  for (size_t row = 0; row < kBlockSide; ++row) std::memset(target.Row(row), sample, kBlockSide);
}

}  // namespace RkImagePipeline::Jpeg
