#pragma once

#include <optional>
#include <span>

#include "sim/paper/artwork.h"
#include "sim/paper/jpegencoder.h"
#include "sim/paper/paper.h"

namespace Sim {

// The back of a sheet passes the sensor foot first, so its image is turned by 180 degrees.
enum class Orientation { Upright, UpsideDown };

// The number of lines that a scan of the side gives.
uint32_t LinesOnPage(const Side& side, const Settings& settings);

// Scans one side band by band, so that a page of any size starts at once and is never held whole. It belongs
// to the thread that sends the page.
class CSensor {
public:
  CSensor(const Side& side, const Settings& settings, Orientation orientation);

  bool IsDone() const { return m_linesDone == m_lines; }
  uint32_t LinesDone() const { return m_linesDone; }

  // The next lines in the format asked for. They stay valid until the next call.
  std::span<const uint8_t> NextBand();

private:
  void ScanLine(std::span<uint8_t> line);

  const Side m_side;
  const Settings m_settings;
  const Orientation m_orientation;
  const uint32_t m_lines;
  const CArtwork m_artwork;
  std::optional<CJpegEncoder> m_encoder;
  uint32_t m_linesDone = 0;
  std::vector<Rgb> m_colours;
  Bytes m_band;
};

}  // namespace Sim
