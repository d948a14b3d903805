#include "imagepipe/ycbcr.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>

#include "imagepipe/pixelgroup.h"
#include "imagepipe/widepixelgroup.h"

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
SignedWords Multiply(SignedWords values, double factor) {
  const auto fixedPoint = static_cast<int16_t>(factor * 65536);
  auto words = std::bit_cast<std::array<int16_t, kGroupPixels / 2>>(values);
  // The loop becomes a single instruction, unless it is unrolled first.
#pragma GCC unroll 1
  for (int16_t& word : words) word = static_cast<int16_t>(word * fixedPoint >> 16);
  return std::bit_cast<SignedWords>(words);
}

// The product, rounded to the nearest whole number.
SignedWords Rounded(SignedWords chroma, double factor) {
  return (Multiply(chroma * 16, factor / 4) + 2) >> 2;
}

// The product in sixteenths, truncated towards zero.
SignedWords Sixteenths(SignedWords chroma, double factor, int16_t scale) {
  return Multiply(chroma * scale, factor * 16 / scale) - (chroma >> 15);
}

// What the chroma adds to the luminance.
struct Offsets {
  SignedWords red, green, blue;
};

Offsets OffsetsFor(Words cbSamples, Words crSamples) {
  const SignedWords cb = SignedWords(cbSamples) - kNeutral, cr = SignedWords(crSamples) - kNeutral;
  const SignedWords greenLoss = Sixteenths(cb, kGreenLossFromCb, 16) + Sixteenths(cr, kGreenLossFromCr, 32);
  return {Rounded(cr, kRedFromCr), (8 - greenLoss) >> 4, Rounded(cb, kBlueFromCb)};
}

SignedWords Level(Words luminance, SignedWords offset) {
  return SignedWords(luminance) + offset;
}

bool IsZero(Words values) {
  return (Qwords(values)[0] | Qwords(values)[1]) == 0;
}

PixelGroup ToRgb(const PixelGroup& group) {
  const Words leftY = group.first & 0xFF, leftCb = group.first >> 8, leftCr = group.second & 0xFF;
  const Words rightY = group.second >> 8, rightCb = group.third & 0xFF, rightCr = group.third >> 8;

  // On a subsampled page neighbours share their chroma.
  const Offsets left = OffsetsFor(leftCb, leftCr);
  const Offsets right = IsZero((leftCb ^ rightCb) | (leftCr ^ rightCr)) ? left : OffsetsFor(rightCb, rightCr);

  return {ClampedInTurn(Level(leftY, left.red), Level(leftY, left.green)),
          ClampedInTurn(Level(leftY, left.blue), Level(rightY, right.red)),
          ClampedInTurn(Level(rightY, right.green), Level(rightY, right.blue))};
}

// Everything is inlined here so that a group stays in registers.
[[gnu::flatten]] void NarrowConvert(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t done = 0;
  for (; done + kGroupBytes + kGroupOverrun <= input.size(); done += kGroupBytes) {
    StoreGroup(ToRgb(LoadGroup(&input[done])), &output[done]);
  }

  const auto rest = input.subspan(done);
  std::array<uint8_t, kGroupBytes + kGroupOverrun> group{};
  std::ranges::copy(rest, group.begin());
  StoreGroup(ToRgb(LoadGroup(group.data())), group.data());
  std::copy_n(group.begin(), rest.size(), output.subspan(done).begin());
}

// With AVX2 the same products are formed, for twice as many pixels at a time.
constexpr int16_t FixedPoint(double factor) {
  return static_cast<int16_t>(factor * 65536);
}

[[gnu::target("avx2")]] inline Lanes WideMultiply(Lanes values, int16_t fixedPoint) {
  return _mm256_mulhi_epi16(values, _mm256_set1_epi16(fixedPoint));
}

[[gnu::target("avx2")]] inline Lanes WideRounded(Lanes chroma, int16_t fixedPoint) {
  const Lanes product = WideMultiply(_mm256_slli_epi16(chroma, 4), fixedPoint);
  return _mm256_srai_epi16(_mm256_add_epi16(product, _mm256_set1_epi16(2)), 2);
}

[[gnu::target("avx2")]] inline Lanes WideSixteenths(Lanes chroma, int scaleBits, int16_t fixedPoint) {
  const Lanes product = WideMultiply(_mm256_sll_epi16(chroma, _mm_cvtsi32_si128(scaleBits)), fixedPoint);
  return _mm256_sub_epi16(product, _mm256_srai_epi16(chroma, 15));
}

// Sixteen pixels in each half, one component a vector, as words.
struct WidePixels {
  Lanes first, second, third;
};

[[gnu::target("avx2")]] inline WidePixels WideToRgb(const WidePixels& ycbcr) {
  const Lanes neutral = _mm256_set1_epi16(kNeutral);
  const Lanes cb = _mm256_sub_epi16(ycbcr.second, neutral), cr = _mm256_sub_epi16(ycbcr.third, neutral);
  const Lanes greenLoss = _mm256_add_epi16(WideSixteenths(cb, 4, FixedPoint(kGreenLossFromCb * 16 / 16)),
                                           WideSixteenths(cr, 5, FixedPoint(kGreenLossFromCr * 16 / 32)));
  const Lanes green = _mm256_srai_epi16(_mm256_sub_epi16(_mm256_set1_epi16(8), greenLoss), 4);
  return {_mm256_add_epi16(ycbcr.first, WideRounded(cr, FixedPoint(kRedFromCr / 4))),
          _mm256_add_epi16(ycbcr.first, green),
          _mm256_add_epi16(ycbcr.first, WideRounded(cb, FixedPoint(kBlueFromCb / 4)))};
}

// Converts 32 pixels. Packing limits each sample to the range from 0 to 255.
[[gnu::target("avx2"), gnu::always_inline]] inline void WideConvertGroups(const uint8_t* input,
                                                                          uint8_t* output) {
  const WidePixelGroup ycbcr = LoadWideGroup(input);
  const Lanes* components = ycbcr.components;
  const Lanes zero = _mm256_setzero_si256();
  const WidePixels low =
      WideToRgb({_mm256_unpacklo_epi8(components[0], zero), _mm256_unpacklo_epi8(components[1], zero),
                 _mm256_unpacklo_epi8(components[2], zero)});
  const WidePixels high =
      WideToRgb({_mm256_unpackhi_epi8(components[0], zero), _mm256_unpackhi_epi8(components[1], zero),
                 _mm256_unpackhi_epi8(components[2], zero)});
  StoreWideGroup({_mm256_packus_epi16(low.first, high.first), _mm256_packus_epi16(low.second, high.second),
                  _mm256_packus_epi16(low.third, high.third)},
                 output);
}

[[gnu::target("avx2")]] void WideConvert(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t done = 0;
  for (; done + kWideGroupBytes <= input.size(); done += kWideGroupBytes) {
    WideConvertGroups(&input[done], &output[done]);
  }
  NarrowConvert(input.subspan(done), output.subspan(done));
}

}  // namespace

void ConvertYCbCrToRgb(std::span<const uint8_t> input, std::span<uint8_t> output, VectorPath path) {
  if (path == VectorPath::Avx2) return WideConvert(input, output);
  NarrowConvert(input, output);
}

}  // namespace RkImagePipeline
