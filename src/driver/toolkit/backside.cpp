#include "driver/toolkit/backside.h"

#include <algorithm>

#include "driver/toolkit/scangeometry.h"

namespace {

uint32_t PageBytes(uint32_t bytesPerLine, uint64_t lines) {
  if (lines > UINT32_MAX / bytesPerLine) throw std::bad_alloc();
  return bytesPerLine * lines;
}

uint8_t ReverseBits(uint8_t bits) {
  bits = bits << 4 | bits >> 4;
  bits = (bits & 0x33) << 2 | (bits >> 2 & 0x33);
  return (bits & 0x55) << 1 | (bits >> 1 & 0x55);
}

// The padding bits of the last byte are shifted out first, or they would end up in front of the pixels.
void MirrorMonoLine(std::span<const uint8_t> line, uint32_t pixels, uint8_t* target) {
  const uint32_t padding = (8 - pixels % 8) % 8;
  for (size_t at = line.size(); at-- > 0;) {
    const uint32_t before = at > 0 ? line[at - 1] : 0;
    *target++ = ReverseBits((before << 8 | line[at]) >> padding);
  }
}

void MirrorColorLine(std::span<const uint8_t> line, uint8_t* target) {
  constexpr size_t kPixelBytes = 3;
  for (size_t end = line.size(); end >= kPixelBytes; end -= kPixelBytes) {
    target = std::copy_n(&line[end - kPixelBytes], kPixelBytes, target);
  }
}

}  // namespace

CBackSide::CBackSide(LineFormat format, uint64_t maxLines)
    : m_format(format),
      m_capacity(PageBytes(format.bytesPerLine, maxLines)),
      m_bytes(std::make_unique_for_overwrite<uint8_t[]>(m_capacity)) {
  const uint64_t mostPixels = uint64_t{format.bytesPerLine} * 8 / format.bitsPerPixel;
  m_format.pixels = std::min<uint64_t>(format.pixels, mostPixels);
}

std::span<uint8_t> CBackSide::Room(uint32_t lines) {
  const size_t wanted = size_t{lines} * m_format.bytesPerLine;
  return {m_bytes.get() + m_received, std::min<size_t>(wanted, m_capacity - m_received)};
}

uint32_t CBackSide::Crop(uint32_t top, uint32_t lines) {
  m_top = std::min(top, ReceivedLines());
  return std::min(lines, ReceivedLines() - m_top);
}

void CBackSide::CopyLine(uint32_t line, uint8_t* target) const {
  const size_t arrival = ReceivedLines() - 1 - m_top - line;
  const std::span<const uint8_t> source(&m_bytes[arrival * m_format.bytesPerLine], m_format.bytesPerLine);
  const auto pixels = source.first(BytesPerLine(m_format.pixels, m_format.bitsPerPixel));

  switch (m_format.bitsPerPixel) {
    case 1: MirrorMonoLine(pixels, m_format.pixels, target); break;
    case 8: std::ranges::reverse_copy(pixels, target); break;
    default: MirrorColorLine(pixels, target); break;
  }
  std::ranges::copy(source.subspan(pixels.size()), target + pixels.size());
}
