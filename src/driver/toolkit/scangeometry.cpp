/*
 * Converts a requested area between 1/300 inch, pixels and bytes. Products are formed in 64 bits,
 * and MeasureArea brings its sizes back to 32 only after checking them.
 */
#include "driver/toolkit/scangeometry.h"

#include <cmath>

#include "driver/engine/irestscan2.h"

using RkRestScan::kUnitsPerInch;

uint64_t UnitsToPixels(uint32_t units, uint32_t resolution) {
  return uint64_t{units} * resolution / kUnitsPerInch;
}

uint32_t InchesToUnits(double inches) {
  // Rounded, because a fraction such as 1/300 is inexact in binary and truncation could lose a
  // unit.
  return static_cast<uint32_t>(std::llround(inches * kUnitsPerInch));
}

uint64_t BytesPerLine(uint64_t pixels, uint32_t bitsPerPixel) {
  return (pixels * bitsPerPixel + 7) / 8;
}

std::optional<uint32_t> BitsPerPixel(const SCANNER_PARAMETERS& parameters) {
  const uint32_t bits = parameters.byBitsPerChannel;
  const bool wholeBytes = bits == 8 || bits == 16;
  if (parameters.dwScanMode == C_MODE_COLOR && wholeBytes) return 3 * bits;
  if (parameters.dwScanMode == C_MODE_GREYSCALE && wholeBytes) return bits;
  if (parameters.dwScanMode == C_MODE_BW && bits == 1) return bits;
  return std::nullopt;
}

std::optional<ScanGeometry> MeasureArea(const SCANNER_PARAMETERS& parameters) {
  const uint32_t x = parameters.wXResolution;
  const uint32_t y = parameters.wYResolution;
  const uint64_t width = parameters.dwWidth;
  const uint64_t length = parameters.dwLength;

  bool fits = true;
  const auto narrow = [&](uint64_t size) {
    // Once false, `fits` stays false, so the single test at the end covers each size narrowed
    // before it.
    fits = fits && size <= UINT32_MAX;
    return static_cast<uint32_t>(size);
  };

  ScanGeometry area{.topLine = narrow(UnitsToPixels(parameters.dwTop, y))};
  if (parameters.dwScanOptions & C_PIXELCOORDINATES) {
    // Both resolutions are divisors here. With units they only multiply, and a 0 gives 0 pixels.
    if (x == 0 || y == 0) return std::nullopt;
    // Rounded down, so that the device's line is never longer than the host's.
    area.deviceWidth = narrow(width * kUnitsPerInch / x);
    area.deviceLength = narrow(length * kUnitsPerInch / y);
    area.pixelWidth = width;
    area.pixelHeight = length;
    area.feederLines = length;
  } else {
    area.deviceWidth = width;
    area.deviceLength = length;
    area.pixelWidth = narrow(UnitsToPixels(width, x));
    area.pixelHeight = narrow(UnitsToPixels(length, y));
    // Adding half the divisor rounds to the nearest line: 100 units at 200 dpi give 67 lines,
    // while the pixel height is cut to 66.
    area.feederLines = narrow((length * y + kUnitsPerInch / 2) / kUnitsPerInch);
  }
  return fits ? std::optional(area) : std::nullopt;
}
