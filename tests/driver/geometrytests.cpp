/*
 * Checks the arithmetic of a scan without a device: how a back side is turned by 180 degrees, and
 * how the host's extents become pixels. Turned takes bytes through CBackSide in the order that it
 * needs, from room and received count to cropping and copying. Area builds the parameters for
 * MeasureArea, whose extents are 300ths of an inch or, with C_PIXELCOORDINATES, pixels.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "driver/toolkit/backside.h"
#include "driver/toolkit/scangeometry.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The lines that the host gets of a back side that arrived as these bytes.
Bytes Turned(LineFormat format, const Bytes& sent, uint32_t top = 0, uint32_t length = UINT32_MAX,
             uint32_t maxLines = 8) {
  CBackSide page(format, maxLines);
  std::ranges::copy(sent, page.Room(maxLines).begin());
  page.Received(sent.size());

  // Crop gives the number of whole lines that are left, and CopyLine counts them from the new top.
  const uint32_t lines = page.Crop(top, length);
  Bytes turned(lines * format.bytesPerLine);
  for (uint32_t line = 0; line < lines; ++line) page.CopyLine(line, &turned[line * format.bytesPerLine]);
  return turned;
}

TEST(BackSide, KeepsEveryColumnOfAOneBitLineWhateverItsPadding) {
  for (uint32_t pixels = 1; pixels <= 24; ++pixels) {
    for (uint32_t column = 0; column < pixels; ++column) {
      const auto lineWithDot = [&](uint32_t at) {
        Bytes line((pixels + 7) / 8);
        line[at / 8] = 0x80 >> at % 8;
        return line;
      };
      // Of 10 pixels in 2 bytes, column 0 moves to column 9, which is 0x40 in byte 1; the six
      // padding bits stay behind it.
      EXPECT_EQ(Turned({(pixels + 7) / 8, pixels, 1}, lineWithDot(column)), lineWithDot(pixels - 1 - column))
          << "column " << column << " of " << pixels;
    }
  }
}

TEST(BackSide, TurnsWholePixelsAndLeavesTheDevicesPaddingAtTheEnd) {
  EXPECT_EQ(Turned({3, 3, 8}, {1, 2, 3, 4, 5, 6}), (Bytes{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Turned({9, 3, 24}, {1, 2, 3, 4, 5, 6, 7, 8, 9}), (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  // Two pixels of three bytes leave two bytes of padding, which stay last while the pixels change
  // places.
  EXPECT_EQ(Turned({8, 2, 24}, {1, 2, 3, 4, 5, 6, 0, 0}), (Bytes{4, 5, 6, 1, 2, 3, 0, 0}));
  // A device that claims more pixels than its lines hold, and ends in the middle of one.
  EXPECT_EQ(Turned({2, 1000, 8}, {1, 2, 3}), (Bytes{2, 1}));
}

TEST(BackSide, IsCutAfterTurningAndNeverBeyondWhatArrived) {
  const LineFormat format{1, 1, 8};
  const Bytes sent{1, 2, 3, 4};
  EXPECT_EQ(Turned(format, sent, 1, 2), (Bytes{3, 2}));
  EXPECT_EQ(Turned(format, sent, 1, 2, 4), (Bytes{3, 2}));
  EXPECT_EQ(Turned(format, sent, 3, 100), Bytes{1});
  EXPECT_EQ(Turned(format, sent, 100, 100), Bytes{});
  // The size is 2^32 bytes, which would wrap to 0 in 32 bits.
  EXPECT_THROW(CBackSide({0x10000, 1, 8}, 0x10000), std::bad_alloc);
}

SCANNER_PARAMETERS Area(uint32_t width, uint32_t length, USHORT resolution, ULONG options = 0) {
  SCANNER_PARAMETERS parameters{};
  parameters.dwWidth = width;
  parameters.dwLength = length;
  parameters.wXResolution = parameters.wYResolution = resolution;
  parameters.dwScanOptions = options;
  return parameters;
}

TEST(ScanGeometry, AsksTheDeviceForAsManyOfTheHostsPixelsAsFit) {
  for (const USHORT resolution : {75, 100, 200, 300, 600, 1200, 4800}) {
    for (uint32_t pixels = 1; pixels < 200; ++pixels) {
      const ScanGeometry area = *MeasureArea(Area(pixels, pixels, resolution, C_PIXELCOORDINATES));
      // It holds whichever way the device rounds.
      EXPECT_LE(area.deviceWidth * resolution, pixels * 300);
      // Together the two bounds mean rounding down: 5 pixels at 200 dpi are 7.5 units, and 7 are
      // asked for.
      EXPECT_GT((area.deviceWidth + 1) * resolution, pixels * 300);
      EXPECT_EQ(area.deviceLength, area.deviceWidth);
      EXPECT_EQ(area.feederLines, pixels);
    }
  }
}

TEST(ScanGeometry, RoundsOnlyTheFeedersLengthToTheNearestLine) {
  // 1003 units at 75 dpi are 250.75 pixels: cut to 250 for the image, rounded to 251 for the
  // feeder.
  const ScanGeometry area = *MeasureArea(Area(1003, 1003, 75));
  EXPECT_EQ(area.pixelWidth, 250u);
  EXPECT_EQ(area.pixelHeight, 250u);
  EXPECT_EQ(area.feederLines, 251u);
}

TEST(ScanGeometry, RefusesWhatDoesNotFit32BitsAndNothingElse) {
  // 4,000,000 * 1200 passes 32 bits before the division by 300 brings it back to 16,000,000.
  EXPECT_EQ(MeasureArea(Area(4'000'000, 1, 1200))->pixelWidth, 16'000'000u);
  EXPECT_FALSE(MeasureArea(Area(UINT32_MAX, 1, 600)));
  EXPECT_FALSE(MeasureArea(Area(1, UINT32_MAX, 600)));
  EXPECT_FALSE(MeasureArea(Area(UINT32_MAX, 1, 75, C_PIXELCOORDINATES)));
  EXPECT_FALSE(MeasureArea(Area(1, 1, 0, C_PIXELCOORDINATES)));
}

TEST(ScanGeometry, GetsEveryExtentBackFromInches) {
  // Many quotients by 300 have no exact double, so cutting instead of rounding could lose a unit.
  for (uint32_t units = 0; units < 20000; ++units) ASSERT_EQ(InchesToUnits(units / 300.0), units);
}

}  // namespace
