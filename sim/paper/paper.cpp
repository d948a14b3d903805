/*
 * Collects the bands of an upright CSensor into one buffer, with JPEG switched off when Draw needs
 * plain pixels.
 */
#include "sim/paper/paper.h"

#include "sim/paper/sensor.h"

namespace Sim {

std::vector<Sheet> Stack(uint32_t sheets, uint32_t length) {
  std::vector<Sheet> stack;
  // Fronts step by two to leave room for the backs: the third sheet, i = 2, carries 5 and 6.
  for (uint32_t i = 0; i < sheets; ++i) stack.push_back({2 * i + 1, length});
  return stack;
}

Image Draw(const Side& side, const Settings& settings) {
  Settings raw = settings;
  raw.jpeg = false;
  return {raw.mode, raw.Columns(raw.width), LinesOnPage(side, raw), Encode(side, raw)};
}

Bytes Encode(const Side& side, const Settings& settings) {
  CSensor sensor(side, settings, Orientation::Upright);
  Bytes data;
  while (!sensor.IsDone()) {
    const std::span<const uint8_t> band = sensor.NextBand();
    // The copy has to be made now, because the next call of NextBand invalidates the band.
    data.insert(data.end(), band.begin(), band.end());
  }
  return data;
}

}  // namespace Sim
