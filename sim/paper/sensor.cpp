/*
 * Turns the artwork of one side into raw lines or JPEG data. Each NextBand call paints up to 32
 * lines through ScanLine, which converts them to the mode asked for, and passes the finished band
 * through the encoder if there is one. m_linesDone advances with every line and so sets both the
 * next line to paint and the end of the page.
 */
#include "sim/paper/sensor.h"

#include <algorithm>
#include <cstring>

namespace Sim {
namespace {

constexpr uint32_t kBandLines = 4 * CJpegEncoder::kBlockSize;

uint8_t Luminance(Rgb colour) {
  return uint8_t((299 * colour.red + 587 * colour.green + 114 * colour.blue + 500) / 1000);
}

}  // namespace

uint32_t LinesOnPage(const Side& side, const Settings& settings) {
  const uint32_t wanted = settings.Lines(settings.height);
  if (settings.source == Source::Platen) return wanted;
  const uint32_t sheet = settings.Lines(side.length);
  // The inner minimum keeps the unsigned subtraction from wrapping: a scan that starts below the
  // foot of the sheet gets 0 lines. A sheet of 3300 lines with its top at 300 gives at most 3000.
  return std::min(wanted, sheet - std::min(sheet, settings.Lines(settings.top)));
}

CSensor::CSensor(const Side& side, const Settings& settings, Orientation orientation)
    : m_side(side),
      m_settings(settings),
      m_orientation(orientation),
      m_lines(LinesOnPage(side, settings)),
      m_artwork(side, settings),
      m_colours(settings.Columns(settings.width)) {
  if (settings.jpeg) m_encoder.emplace(settings, m_lines);
}

std::span<const uint8_t> CSensor::NextBand() {
  const size_t lineBytes = BytesPerLine(m_settings.mode, uint32_t(m_colours.size()));
  // Only the last band can be shorter, as the encoder requires: 3300 lines make 103 bands of 32
  // and one of 4.
  const uint32_t lines = std::min(kBandLines, m_lines - m_linesDone);
  m_band.resize(lines * lineBytes);
  for (uint32_t i = 0; i < lines; ++i) ScanLine(std::span(m_band).subspan(i * lineBytes, lineBytes));
  return m_encoder ? m_encoder->Encode(m_band) : m_band;
}

void CSensor::ScanLine(std::span<uint8_t> line) {
  const uint32_t fromLeadingEdge = m_settings.Lines(m_settings.top) + m_linesDone++;
  if (m_orientation == Orientation::Upright) {
    m_artwork.Paint(fromLeadingEdge, m_colours);
  } else {
    m_artwork.Paint(m_settings.Lines(m_side.length) - 1 - fromLeadingEdge, m_colours);
    std::ranges::reverse(m_colours);
  }

  switch (m_settings.mode) {
    case Mode::Colour: std::memcpy(line.data(), m_colours.data(), line.size()); break;
    case Mode::Grey: std::ranges::transform(m_colours, line.begin(), Luminance); break;
    case Mode::BlackAndWhite:
      // The loop only sets bits, so whatever the reused buffer still holds must be cleared first.
      std::ranges::fill(line, 0);
      for (size_t x = 0; x < m_colours.size(); ++x) {
        // Bright pixels become 1, leftmost in the highest bit: x = 10 sets 0x20 in byte 1.
        if (Luminance(m_colours[x]) >= m_settings.threshold) line[x / 8] |= 0x80 >> x % 8;
      }
      break;
  }
}

}  // namespace Sim
