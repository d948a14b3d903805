#include "imagepipe/ycbcr.h"

#include <immintrin.h>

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

// With AVX2, each half of a vector holds the same bytes of a group of 16 pixels as SSE2 would, and the same
// products are formed. Functions that take or give the wide vectors must be compiled for AVX2 themselves, and
// so are all marked.
using Lanes = __m256i;

constexpr size_t kWideGroupBytes = 2 * kGroupBytes;
constexpr size_t kPartBytes = 16;
constexpr uint8_t kNoByte = 0x80;

constexpr int16_t FixedPoint(double factor) {
  return static_cast<int16_t>(factor * 65536);
}

// Shuffles that take one component's bytes out of, or put them into, one of a group's three parts.
using ByteShuffle = std::array<uint8_t, 2 * kPartBytes>;

constexpr ByteShuffle Gather(size_t component, size_t part) {
  ByteShuffle shuffle{};
  for (size_t i = 0; i < 2 * kPartBytes; ++i) {
    const size_t place = kColourPixelBytes * (i % kPartBytes) + component - kPartBytes * part;
    shuffle[i] = place < kPartBytes ? static_cast<uint8_t>(place) : kNoByte;
  }
  return shuffle;
}

constexpr ByteShuffle Scatter(size_t component, size_t part) {
  ByteShuffle shuffle{};
  for (size_t i = 0; i < 2 * kPartBytes; ++i) {
    const size_t place = kPartBytes * part + i % kPartBytes;
    shuffle[i] =
        place % kColourPixelBytes == component ? static_cast<uint8_t>(place / kColourPixelBytes) : kNoByte;
  }
  return shuffle;
}

template <size_t Component, size_t Part>
constexpr ByteShuffle kGather = Gather(Component, Part);
template <size_t Component, size_t Part>
constexpr ByteShuffle kScatter = Scatter(Component, Part);

[[gnu::target("avx2")]] inline Lanes Shuffle(Lanes bytes, const ByteShuffle& shuffle) {
  return _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(shuffle.data())));
}

template <size_t Component>
[[gnu::target("avx2")]] inline Lanes GatherComponent(const Lanes* parts) {
  return _mm256_or_si256(
      _mm256_or_si256(Shuffle(parts[0], kGather<Component, 0>), Shuffle(parts[1], kGather<Component, 1>)),
      Shuffle(parts[2], kGather<Component, 2>));
}

template <size_t Part>
[[gnu::target("avx2")]] inline Lanes ScatterComponents(const Lanes* components) {
  return _mm256_or_si256(
      _mm256_or_si256(Shuffle(components[0], kScatter<0, Part>), Shuffle(components[1], kScatter<1, Part>)),
      Shuffle(components[2], kScatter<2, Part>));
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
[[gnu::target("avx2")]] inline void WideConvertGroups(const uint8_t* input, uint8_t* output) {
  Lanes parts[kColourPixelBytes];
  for (size_t part = 0; part < kColourPixelBytes; ++part) {
    parts[part] =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i_u*>(input + kGroupBytes + kPartBytes * part),
                            reinterpret_cast<const __m128i_u*>(input + kPartBytes * part));
  }
  const Lanes components[] = {GatherComponent<0>(parts), GatherComponent<1>(parts),
                              GatherComponent<2>(parts)};
  const Lanes zero = _mm256_setzero_si256();
  const WidePixels low =
      WideToRgb({_mm256_unpacklo_epi8(components[0], zero), _mm256_unpacklo_epi8(components[1], zero),
                 _mm256_unpacklo_epi8(components[2], zero)});
  const WidePixels high =
      WideToRgb({_mm256_unpackhi_epi8(components[0], zero), _mm256_unpackhi_epi8(components[1], zero),
                 _mm256_unpackhi_epi8(components[2], zero)});
  const Lanes rgb[] = {_mm256_packus_epi16(low.first, high.first),
                       _mm256_packus_epi16(low.second, high.second),
                       _mm256_packus_epi16(low.third, high.third)};
  const Lanes results[] = {ScatterComponents<0>(rgb), ScatterComponents<1>(rgb), ScatterComponents<2>(rgb)};
  for (size_t part = 0; part < kColourPixelBytes; ++part) {
    _mm256_storeu2_m128i(reinterpret_cast<__m128i_u*>(output + kGroupBytes + kPartBytes * part),
                         reinterpret_cast<__m128i_u*>(output + kPartBytes * part), results[part]);
  }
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
