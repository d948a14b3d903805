#pragma once

#include <cstdint>

namespace RkImagePipeline {

inline constexpr int32_t kUnknownRowCount = -1;

// What a transform knows of the image it reads or writes.
struct IMAGE_TRAITS {
  int32_t lRowPixels = 0;
  int32_t iPixelBits = 0;
  int32_t iPixelComponents = 0;
  int32_t lXDpi = 0;  // 16.16 fixed point.
  int32_t lYDpi = 0;  // 16.16 fixed point.
  int32_t lNumRows = 0;
  int32_t iPageCount = 0;
  int32_t iPageNumber = 0;
  int32_t bUseDnlHeight = 0;  // 1 for a feeder page, whose height is known only at its end.
};

constexpr int32_t ToFixedPoint(int32_t whole) {
  return whole << 16;
}

}  // namespace RkImagePipeline
