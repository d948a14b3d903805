#include "imagepipe/ycbcr.h"

#include <algorithm>
#include <array>
#include <bit>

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

Words Sample(Words luminance, SignedWords offset) {
  const SignedWords level = SignedWords(luminance) + offset, black{}, white = black + 255;
  const SignedWords notBelowBlack = level > black ? level : black;
  return Words(notBelowBlack < white ? notBelowBlack : white);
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

  return {Sample(leftY, left.red) | Sample(leftY, left.green) << 8,
          Sample(leftY, left.blue) | Sample(rightY, right.red) << 8,
          Sample(rightY, right.green) | Sample(rightY, right.blue) << 8};
}

}  // namespace

// Everything is inlined here so that a group stays in registers.
[[gnu::flatten]] void ConvertYCbCrToRgb(std::span<const uint8_t> input, std::span<uint8_t> output) {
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

}  // namespace RkImagePipeline
