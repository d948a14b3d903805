#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

// Compilers do not vectorise a stride of three bytes for SSE2, so such pixels are moved in and out of vectors
// here, sixteen at a time. Neighbours travel in pairs, because two pixels are three whole words.

namespace RkImagePipeline {

inline constexpr size_t kColourPixelBytes = 3;
inline constexpr size_t kGroupPixels = 16;
inline constexpr size_t kGroupBytes = kGroupPixels * kColourPixelBytes;

// How many bytes behind a group StoreGroup overwrites.
inline constexpr size_t kGroupOverrun = 2;

using Words = int16_t __attribute__((vector_size(16)));

// Gives six vectors, one for each byte of a pair of pixels, with that byte in the low half of each word.
inline std::array<Words, 6> LoadGroup(const uint8_t* pixels) {
  const auto high = [](__m128i bytes) { return _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 2, 3, 2)); };
  const auto eight = [pixels](size_t index) { return _mm_loadu_si64(pixels + 8 * index); };

  // A riffle of the 48 bytes doubles each position modulo 47. Three of them turn a stride of 6 into one of 1.
  const __m128i a1 = _mm_unpacklo_epi8(eight(0), eight(3));
  const __m128i b1 = _mm_unpacklo_epi8(eight(1), eight(4));
  const __m128i c1 = _mm_unpacklo_epi8(eight(2), eight(5));
  const __m128i a2 = _mm_unpacklo_epi8(a1, high(b1));
  const __m128i b2 = _mm_unpacklo_epi8(high(a1), c1);
  const __m128i c2 = _mm_unpacklo_epi8(b1, high(c1));
  const __m128i a3 = _mm_unpacklo_epi8(a2, high(b2));
  const __m128i b3 = _mm_unpacklo_epi8(high(a2), c2);
  const __m128i c3 = _mm_unpacklo_epi8(b2, high(c2));

  const __m128i zero = _mm_setzero_si128();
  return {Words(_mm_unpacklo_epi8(a3, zero)), Words(_mm_unpackhi_epi8(a3, zero)),
          Words(_mm_unpacklo_epi8(b3, zero)), Words(_mm_unpackhi_epi8(b3, zero)),
          Words(_mm_unpacklo_epi8(c3, zero)), Words(_mm_unpackhi_epi8(c3, zero))};
}

// Stores eight pairs of pixels, given the first, the second and the third word of each.
inline void StoreGroup(uint8_t* pixels, __m128i first, __m128i second, __m128i third) {
  const auto storeTwoPairs = [pixels](size_t pair, __m128i padded) {
    _mm_storeu_si64(pixels + 6 * pair, padded);
    _mm_storeh_pi(reinterpret_cast<__m64*>(pixels + 6 * (pair + 1)), _mm_castsi128_ps(padded));
  };
  const __m128i frontLow = _mm_unpacklo_epi16(first, second), backLow = _mm_unpacklo_epi16(third, third);
  const __m128i frontHigh = _mm_unpackhi_epi16(first, second), backHigh = _mm_unpackhi_epi16(third, third);
  storeTwoPairs(0, _mm_unpacklo_epi32(frontLow, backLow));
  storeTwoPairs(2, _mm_unpackhi_epi32(frontLow, backLow));
  storeTwoPairs(4, _mm_unpacklo_epi32(frontHigh, backHigh));
  storeTwoPairs(6, _mm_unpackhi_epi32(frontHigh, backHigh));
}

}  // namespace RkImagePipeline
