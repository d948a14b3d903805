#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace RkImagePipeline::Jpeg {

inline constexpr size_t kBlockSide = 8;
inline constexpr size_t kBlockSize = kBlockSide * kBlockSide;

// Coefficients, or the values transformed from them, row by row and with five fractional bits.
struct alignas(16) Block : std::array<int32_t, kBlockSize> {};

// The place in a block of each coefficient, in the zig-zag order of the stream.
inline constexpr std::array<uint8_t, kBlockSize> kNaturalPosition = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The level shift by 128 and the rounding, as one sum.
inline constexpr uint32_t kLevelBias = 128 * 32 + 16;
inline constexpr int kFractionBits = 5;

// The sample level of a transformed value, not yet limited to a byte.
constexpr int32_t ToLevel(int32_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + kLevelBias) >> kFractionBits;
}

// Where the eight rows of a block's samples go.
struct BlockTarget {
  uint8_t* samples;
  size_t stride;

  uint8_t* Row(size_t row) const { return samples + row * stride; }
};

}  // namespace RkImagePipeline::Jpeg
