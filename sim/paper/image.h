#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sim {

using Bytes = std::vector<uint8_t>;

// The value of each mode is its number of bits per pixel.
enum class Mode : uint32_t { BlackAndWhite = 1, Grey = 8, Colour = 24 };

constexpr uint32_t BytesPerLine(Mode mode, uint32_t width) {
  return (width * uint32_t(mode) + 7) / 8;
}

// Lines of pixels from the top down, each padded to a whole byte. Colour is in the order red, green, blue.
// In black and white the highest bit is the leftmost pixel and a set bit is white.
struct Image {
  Mode mode = Mode::Colour;
  uint32_t width = 0;
  uint32_t height = 0;
  Bytes pixels;
};

// The largest difference between two corresponding samples, on a scale of 0 to 255. Padding does not count.
// Images that differ in mode or size are further apart than any samples can be.
int Difference(const Image& first, const Image& second);

}  // namespace Sim
