#include "imagepipe/ycbcr.h"

#include <algorithm>

#include "imagepipe/pixelgroup.h"

// The conversion is defined by four tables, one for each product of a chroma value and a factor. A look-up
// cannot be vectorised, so the products are worked out in 16 bits, at scales that give exactly the tables'
// values for all 256 inputs.

namespace RkImagePipeline {
namespace {

constexpr int16_t kNeutral = 128;
constexpr double kRedFromCr = 1.39946;
constexpr double kBlueFromCb = 1.77243;
constexpr double kGreenLossFromCb = 0.344228;
constexpr double kGreenLossFromCr = 0.717202;

// The product, rounded down, of values and a factor below 0.5.
Words Multiply(Words values, double factor) {
  return Words(_mm_mulhi_epi16(__m128i(values), _mm_set1_epi16(static_cast<int16_t>(factor * 65536))));
}

// The product, rounded to the nearest whole number.
Words Rounded(Words chroma, double factor) {
  return (Multiply(chroma * 16, factor / 4) + 2) >> 2;
}

// The product in sixteenths, truncated towards zero.
Words Sixteenths(Words chroma, double factor, int16_t scale) {
  return Multiply(chroma * scale, factor * 16 / scale) - (chroma >> 15);
}

bool IsZero(Words values) {
  return _mm_movemask_epi8(__m128i(values != 0)) == 0;
}

struct Rgb {
  Words red, green, blue;
};

[[gnu::always_inline]] inline Rgb ToRgb(Words y, Words cb, Words cr) {
  const Words greenLoss = Sixteenths(cb, kGreenLossFromCb, 16) + Sixteenths(cr, kGreenLossFromCr, 32);
  return {y + Rounded(cr, kRedFromCr), y + ((8 - greenLoss) >> 4), y + Rounded(cb, kBlueFromCb)};
}

// Limits two levels to a byte each and makes a word of them.
__m128i ToSamples(Words low, Words high) {
  const __m128i samples = _mm_packus_epi16(__m128i(low), __m128i(high));
  return _mm_unpacklo_epi8(samples, _mm_shuffle_epi32(samples, _MM_SHUFFLE(3, 2, 3, 2)));
}

[[gnu::always_inline]] inline void ConvertGroup(const uint8_t* input, uint8_t* output) {
  const auto bytes = LoadGroup(input);
  const Words leftY = bytes[0], leftCb = bytes[1] - kNeutral, leftCr = bytes[2] - kNeutral;
  const Words rightY = bytes[3], rightCb = bytes[4] - kNeutral, rightCr = bytes[5] - kNeutral;

  // Paper and black text, and so most of a page, have no colour.
  if (IsZero(leftCb | leftCr | rightCb | rightCr)) {
    return StoreGroup(output, __m128i(leftY | leftY << 8), __m128i(leftY | rightY << 8),
                      __m128i(rightY | rightY << 8));
  }

  const Rgb left = ToRgb(leftY, leftCb, leftCr), right = ToRgb(rightY, rightCb, rightCr);
  StoreGroup(output, ToSamples(left.red, left.green), ToSamples(left.blue, right.red),
             ToSamples(right.green, right.blue));
}

}  // namespace

void ConvertYCbCrToRgb(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t done = 0;
  for (; done + kGroupBytes + kGroupOverrun <= input.size(); done += kGroupBytes) {
    ConvertGroup(&input[done], &output[done]);
  }

  const auto rest = input.subspan(done);
  std::array<uint8_t, kGroupBytes + kGroupOverrun> group{};
  std::ranges::copy(rest, group.begin());
  ConvertGroup(group.data(), group.data());
  std::copy_n(group.begin(), rest.size(), output.subspan(done).begin());
}

}  // namespace RkImagePipeline
