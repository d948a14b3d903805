#pragma once

#include <cstdint>
#include <optional>

#include "corvane.h"

// The area that a host asked for, as the device and as the host see it.
struct ScanGeometry {
  // In 1/300 inch.
  uint32_t deviceWidth = 0;
  uint32_t deviceLength = 0;

  uint32_t pixelWidth = 0;
  uint32_t pixelHeight = 0;
  uint32_t topLine = 0;
  // The height rounded to the nearest line, at which a feeder page is cut.
  uint32_t feederLines = 0;
};

// Nothing when a size does not fit 32 bits, or pixels are given without a resolution.
std::optional<ScanGeometry> MeasureArea(const SCANNER_PARAMETERS& parameters);

// Nothing for a mode and depth that do not go together.
std::optional<uint32_t> BitsPerPixel(const SCANNER_PARAMETERS& parameters);

uint64_t BytesPerLine(uint64_t pixels, uint32_t bitsPerPixel);

// Whole pixels in a length of so many 1/300 inch.
uint64_t UnitsToPixels(uint32_t units, uint32_t resolution);

// The device's own number again, from the inches that the engine made of it.
uint32_t InchesToUnits(double inches);
