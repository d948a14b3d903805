#include "imagepipe/ycbcr.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "imagepipe/planes.h"

namespace RkImagePipeline {
namespace {

// The conversion is defined by four tables, one for each product of a chroma value and a factor. A look-up
// cannot be vectorised, so each entry is worked out in 16-bit arithmetic that gives exactly the same value.

constexpr int16_t MultiplyHigh(int16_t a, int16_t b) {
  return static_cast<int16_t>((a * b) >> 16);
}

// The product, rounded to the nearest whole number.
constexpr int16_t Rounded(int16_t chroma, float factor) {
  const int16_t sixtyFourths =
      MultiplyHigh(static_cast<int16_t>(chroma * 256), static_cast<int16_t>(factor * 16384));
  return static_cast<int16_t>(sixtyFourths + 32) >> 6;
}

// The product in sixteenths, truncated towards zero.
constexpr int16_t Sixteenths(int16_t chroma, float factor) {
  const auto whole = static_cast<int16_t>(factor * 16);
  const auto fraction = static_cast<int16_t>((factor * 16 - whole) * 32768);
  return static_cast<int16_t>(chroma * whole + MultiplyHigh(static_cast<int16_t>(chroma * 2), fraction) -
                              (chroma >> 15));
}

constexpr float kRedFromCr = 1.39946f;
constexpr float kBlueFromCb = 1.77243f;
constexpr float kGreenLossFromCb = 0.344228f;
constexpr float kGreenLossFromCr = 0.717202f;

constexpr uint8_t ToSample(int level) {
  return static_cast<uint8_t>(std::clamp<int16_t>(static_cast<int16_t>(level), 0, 255));
}

// Small enough for the stack and the first-level cache.
constexpr size_t kBatchPixels = 512;

struct Batch {
  std::array<uint8_t, kBatchPixels> y, cb, cr, red, green, blue;
};

void ConvertBatch(Batch& batch, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    const auto cb = static_cast<int16_t>(batch.cb[x] - 128);
    const auto cr = static_cast<int16_t>(batch.cr[x] - 128);
    const auto greenSixteenths =
        static_cast<int16_t>(8 - Sixteenths(cb, kGreenLossFromCb) - Sixteenths(cr, kGreenLossFromCr));
    batch.red[x] = ToSample(batch.y[x] + Rounded(cr, kRedFromCr));
    batch.green[x] = ToSample(batch.y[x] + (greenSixteenths >> 4));
    batch.blue[x] = ToSample(batch.y[x] + Rounded(cb, kBlueFromCb));
  }
}

}  // namespace

void ConvertYCbCrToRgb(std::span<const uint8_t> input, std::span<uint8_t> output) {
  const size_t pixels = input.size() / kPlaneCount;
  Batch batch;
  for (size_t x = 0; x < pixels; x += kBatchPixels) {
    const size_t count = std::min(kBatchPixels, pixels - x);
    SplitIntoPlanes(&input[kPlaneCount * x], count, {batch.y.data(), batch.cb.data(), batch.cr.data()});
    ConvertBatch(batch, count);
    InterleavePlanes({batch.red.data(), batch.green.data(), batch.blue.data()}, count,
                     &output[kPlaneCount * x]);
  }
}

}  // namespace RkImagePipeline
