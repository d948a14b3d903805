#pragma once

#include <cstdint>
#include <vector>

#include "sim/paper/image.h"

namespace Sim {

// Paper, scan areas and the scanner's limits are measured in 1/300 inch.
inline constexpr uint32_t kUnitsPerInch = 300;
inline constexpr uint32_t kLetterWidth = 2550;
inline constexpr uint32_t kLetterLength = 3300;

// No sample of a decoded JPEG page is further than this from what was drawn.
inline constexpr int kJpegTolerance = 12;

// One printed side of a sheet. The number is printed at its foot and decides its text and its colours.
struct Side {
  uint32_t number = 1;
  uint32_t length = kLetterLength;
};

// A sheet for the feeder. Its back carries the number after its front's.
struct Sheet {
  uint32_t number = 1;
  uint32_t length = kLetterLength;

  Side Front() const { return {number, length}; }
  Side Back() const { return {number + 1, length}; }
};

// A stack whose sides are numbered 1, 2, 3 and so on.
std::vector<Sheet> Stack(uint32_t sheets, uint32_t length = kLetterLength);

enum class Source { Platen, Feeder, Duplex };

// What a scan job asks for.
struct Settings {
  Source source = Source::Platen;
  Mode mode = Mode::Colour;
  bool jpeg = false;
  uint32_t xResolution = 300;
  uint32_t yResolution = 300;
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = kLetterWidth;
  uint32_t height = kLetterLength;
  uint32_t threshold = 128;
  bool singleSheet = false;

  uint32_t Columns(uint32_t units) const { return uint32_t(uint64_t(units) * xResolution / kUnitsPerInch); }
  uint32_t Lines(uint32_t units) const { return uint32_t(uint64_t(units) * yResolution / kUnitsPerInch); }

  bool operator==(const Settings&) const = default;
};

// The upright pixels of the area asked for. A page from the feeder ends where its sheet does; on the platen
// the lid shows beyond the paper. Neither is pure white, so that they can be told from a host's padding.
Image Draw(const Side& side, const Settings& settings);

// All the bytes that the scanner sends for a front side: raw lines or a JPEG stream.
Bytes Encode(const Side& side, const Settings& settings);

}  // namespace Sim
