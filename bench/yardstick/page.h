#pragma once

#include <cstdint>
#include <span>

namespace Bench {

// A letter sheet at 600 dots per inch.
inline constexpr int kPageWidth = 5100;
inline constexpr int kPageHeight = 6600;

// Draws one RGB row of a page of text around a photograph, with the slight noise of a scanner's sensor.
void DrawRow(int y, std::span<uint8_t> row);

}  // namespace Bench
