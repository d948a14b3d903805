#include "bench/yardstick/page.h"

#include <algorithm>
#include <cmath>

namespace Bench {
namespace {

constexpr int kMargin = 450;
constexpr int kPhotoTop = 2400;
constexpr int kPhotoBottom = 4600;
constexpr int kLetterWidth = 44;
constexpr int kLetterHeight = 60;
constexpr int kLineHeight = 100;
constexpr float kWhite = 246;
constexpr float kCream[] = {240, 233, 214};
constexpr float kInk = 24;

// From -1 to 1, and always the same for the same arguments.
float Random(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t hash = x * 0x9E3779B1 + y * 0x85EBCA77 + seed * 0xC2B2AE3D;
  hash = (hash ^ hash >> 15) * 0x2C1B3C6D;
  hash = (hash ^ hash >> 12) * 0x297A2D39;
  return static_cast<float>(hash >> 16) / 32768 - 1;
}

// Random values on a grid, blended between its points.
float Clouds(int x, int y, int grid, uint32_t seed) {
  const auto across = [&](int line) {
    return std::lerp(Random(x / grid, line, seed), Random(x / grid + 1, line, seed), float(x % grid) / grid);
  };
  return std::lerp(across(y / grid), across(y / grid + 1), float(y % grid) / grid);
}

float Photograph(int x, int y, int channel) {
  return 128 + 70 * Clouds(x, y, 300, channel) + 35 * Clouds(x, y, 40, 3) + 15 * Clouds(x, y, 5, 4);
}

// How much of a place is covered with ink. A letter is a blot with curved, slightly soft edges, and one place
// in six is a space.
float Text(int x, int y) {
  const bool inLetter = y % kLineHeight < kLetterHeight && x % kLetterWidth < kLetterWidth - 8;
  if (!inLetter || Random(x / kLetterWidth, y / kLineHeight, 5) > 0.67f) return 0;
  return std::clamp(6 * Clouds(x, y, 11, 6), 0.0f, 1.0f);
}

float Background(Paper paper, int x, int y, int channel) {
  if (paper == Paper::White) return kWhite;
  return kCream[channel] + 3 * Clouds(x, y, 90, 10 + channel) + 4 * Clouds(x, y, 4, 13);
}

float Level(Paper paper, int x, int y, int channel) {
  if (std::min({x, y, kPageWidth - x, kPageHeight - y}) < kMargin) return Background(paper, x, y, channel);
  if (y >= kPhotoTop && y < kPhotoBottom) return Photograph(x, y, channel);

  // A sensor reads its three colours one after the other while it moves.
  const int lag = paper == Paper::Tinted ? channel : 0;
  return std::lerp(Background(paper, x, y, channel), kInk, Text(x, y + lag));
}

}  // namespace

void DrawRow(Paper paper, int y, std::span<uint8_t> row) {
  const float noise = paper == Paper::Tinted ? 7 : 3;
  for (int x = 0; x < kPageWidth; ++x) {
    for (int channel = 0; channel < 3; ++channel) {
      const float level = Level(paper, x, y, channel) + noise * Random(x, y, 7 + channel);
      row[3 * x + channel] = static_cast<uint8_t>(std::clamp(level, 0.0f, 255.0f));
    }
  }
}

}  // namespace Bench
