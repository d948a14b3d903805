#pragma once

#include <emmintrin.h>

#include <cstdint>

// The compiler's own vector types, whose operators work on every element at once. They serve the inverse DCT
// and three-byte pixels: as plain loops, those two make a colour page take three times as long.
//
// The functions below need instructions that no operator stands for. They are the only SSE2 that the code for
// every processor writes out, and all that another processor would have to replace.

namespace RkImagePipeline {

using Words = uint16_t __attribute__((vector_size(16)));
using SignedWords = int16_t __attribute__((vector_size(16)));
using Dwords = uint32_t __attribute__((vector_size(16), may_alias));
using SignedDwords = int32_t __attribute__((vector_size(16)));
using Qwords = uint64_t __attribute__((vector_size(16)));

// Multiplies the low 16 bits of each value, taken as signed, by a positive factor.
inline SignedDwords MultiplyLowWords(Dwords values, int16_t factor) {
  return SignedDwords(_mm_madd_epi16(__m128i(values), _mm_set1_epi32(factor)));
}

// Two sets of eight levels, each limited to the range from 0 to 255, as the low and the high bytes of eight
// words.
inline Words ClampedInTurn(SignedWords low, SignedWords high) {
  const __m128i bytes = _mm_packus_epi16(__m128i(low), __m128i(high));
  return Words(_mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8)));
}

// Stores eight levels as bytes, each limited to the range from 0 to 255.
inline void StoreClamped(SignedDwords firstFour, SignedDwords lastFour, uint8_t* bytes) {
  const __m128i levels = _mm_packs_epi32(__m128i(firstFour), __m128i(lastFour));
  _mm_storeu_si64(bytes, _mm_packus_epi16(levels, levels));
}

}  // namespace RkImagePipeline
