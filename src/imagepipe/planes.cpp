#include "imagepipe/planes.h"

#include <emmintrin.h>

// Compilers do not vectorise a stride of three bytes for SSE2, so the bulk of each row is shuffled by hand.

namespace RkImagePipeline {
namespace {

constexpr size_t kGroup = sizeof(__m128i);

__m128i Load(const uint8_t* source) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
}

void Store(uint8_t* target, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), bytes);
}

// Stores four pixels that are each padded with a zero byte. Spoils the two bytes that follow them.
void StoreWithoutPadding(uint8_t* target, __m128i padded) {
  const __m128i first = _mm_and_si128(padded, _mm_set1_epi64x(0xFFFFFF));
  const __m128i second = _mm_slli_epi64(_mm_srli_epi64(padded, 32), 24);
  const __m128i pairs = _mm_or_si128(first, second);
  _mm_storeu_si64(target, pairs);
  _mm_storeu_si64(target + 2 * kPlaneCount, _mm_unpackhi_epi64(pairs, pairs));
}

}  // namespace

void InterleavePlanes(std::array<const uint8_t*, kPlaneCount> planes, size_t count, uint8_t* pixels) {
  size_t x = 0;
  // At least one pixel is left to the plain loop, which overwrites the spoilt bytes.
  for (; x + kGroup < count; x += kGroup) {
    const __m128i a = Load(planes[0] + x), b = Load(planes[1] + x), c = Load(planes[2] + x);
    const __m128i zero = _mm_setzero_si128();
    const __m128i abLow = _mm_unpacklo_epi8(a, b), cLow = _mm_unpacklo_epi8(c, zero);
    const __m128i abHigh = _mm_unpackhi_epi8(a, b), cHigh = _mm_unpackhi_epi8(c, zero);
    StoreWithoutPadding(pixels + kPlaneCount * x, _mm_unpacklo_epi16(abLow, cLow));
    StoreWithoutPadding(pixels + kPlaneCount * (x + 4), _mm_unpackhi_epi16(abLow, cLow));
    StoreWithoutPadding(pixels + kPlaneCount * (x + 8), _mm_unpacklo_epi16(abHigh, cHigh));
    StoreWithoutPadding(pixels + kPlaneCount * (x + 12), _mm_unpackhi_epi16(abHigh, cHigh));
  }
  for (; x < count; ++x) {
    for (size_t plane = 0; plane < kPlaneCount; ++plane) pixels[kPlaneCount * x + plane] = planes[plane][x];
  }
}

void SplitIntoPlanes(const uint8_t* pixels, size_t count, std::array<uint8_t*, kPlaneCount> planes) {
  size_t x = 0;
  for (; x + kGroup <= count; x += kGroup) {
    const uint8_t* group = pixels + kPlaneCount * x;
    __m128i a = Load(group), b = Load(group + kGroup), c = Load(group + 2 * kGroup);
    // A riffle of the 48 bytes doubles each position modulo 47. Four of them multiply it by 16, which is the
    // inverse of 3.
    for (int riffle = 0; riffle < 4; ++riffle) {
      const __m128i nextA = _mm_unpacklo_epi8(a, _mm_unpackhi_epi64(b, b));
      const __m128i nextB = _mm_unpacklo_epi8(_mm_unpackhi_epi64(a, a), c);
      c = _mm_unpacklo_epi8(b, _mm_unpackhi_epi64(c, c));
      a = nextA;
      b = nextB;
    }
    Store(planes[0] + x, a);
    Store(planes[1] + x, b);
    Store(planes[2] + x, c);
  }
  for (; x < count; ++x) {
    for (size_t plane = 0; plane < kPlaneCount; ++plane) planes[plane][x] = pixels[kPlaneCount * x + plane];
  }
}

}  // namespace RkImagePipeline
