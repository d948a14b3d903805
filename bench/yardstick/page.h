#pragma once

#include <cstdint>
#include <span>

namespace Bench {

// A letter sheet at 600 dots per inch.
inline constexpr int kPageWidth = 5100;
inline constexpr int kPageHeight = 6600;

enum class Paper {
  White,   // Neutral and even, with the slight noise of a good sensor.
  Tinted,  // Cream, mottled and grainy, with more noise and with colour fringes around the letters.
};

// Draws one RGB row of a page of text around a photograph.
void DrawRow(Paper paper, int y, std::span<uint8_t> row);

}  // namespace Bench
