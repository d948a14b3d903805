#pragma once

#include <cstdint>
#include <memory>
#include <span>

// The lines of a page as the device sends them. A line may be longer than its pixels need.
struct LineFormat {
  uint32_t bytesPerLine = 0;
  uint32_t pixels = 0;
  uint32_t bitsPerPixel = 0;
};

// The back of a duplex sheet passes the sensor upside down, so the host's first line is the last to arrive.
// This holds the whole page and hands it out turned by 180 degrees. The toolkit object owns it for one page.
class CBackSide {
public:
  // The line length is not 0. Throws std::bad_alloc, also for a page of more than 4 GB.
  CBackSide(LineFormat format, uint64_t maxLines);

  // Where up to `lines` further lines go; empty once the page is full.
  std::span<uint8_t> Room(uint32_t lines);
  void Received(uint32_t bytes) { m_received += bytes; }

  // Drops the first `top` lines of the turned page and all after `lines` more. Returns how many are left.
  uint32_t Crop(uint32_t top, uint32_t lines);

  uint32_t ReceivedLines() const { return m_received / m_format.bytesPerLine; }

  // `line` is below what Crop returned, and `target` has room for a line of the device's.
  void CopyLine(uint32_t line, uint8_t* target) const;

private:
  LineFormat m_format;
  uint32_t m_capacity;
  std::unique_ptr<uint8_t[]> m_bytes;
  uint32_t m_received = 0;
  uint32_t m_top = 0;
};
