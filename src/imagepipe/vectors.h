#pragma once

#include <emmintrin.h>

#include <cstdint>

// The compiler's own vector types, whose operators work on every element at once. They serve the inverse DCT
// and three-byte pixels: as plain loops, those two make a colour page take three times as long.
//
// The two functions below need instructions that no operator stands for. They are the only SSE2 that the
// code for every processor writes out, and all that another processor would have to replace.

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

// Stores eight levels as bytes, each limited to the range from 0 to 255.
inline void StoreClamped(SignedDwords firstFour, SignedDwords lastFour, uint8_t* bytes) {
  const __m128i levels = _mm_packs_epi32(__m128i(firstFour), __m128i(lastFour));
  _mm_storeu_si64(bytes, _mm_packus_epi16(levels, levels));
}

}  // namespace RkImagePipeline
