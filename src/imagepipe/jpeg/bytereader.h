#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace RkImagePipeline::Jpeg {

// Reads the big-endian fields of markers and segments. It never leaves the bytes it was given: a read beyond
// them gives zeros and is remembered, so a parser need only ask once, at the end of a segment.
class CByteReader {
public:
  explicit CByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  uint8_t Peek(size_t ahead) const { return ahead < Rest().size() ? Rest()[ahead] : 0; }
  std::span<const uint8_t> Rest() const { return m_bytes.subspan(m_position); }
  size_t Position() const { return m_position; }
  bool HasOverrun() const { return m_overrun; }

  // Gives fewer bytes than asked for if there are no more.
  std::span<const uint8_t> Take(size_t count) {
    const auto taken = Rest().first(std::min(count, Rest().size()));
    m_position += taken.size();
    m_overrun = m_overrun || taken.size() < count;
    return taken;
  }

  void Skip(size_t count) { Take(count); }

  uint8_t Byte() {
    const auto taken = Take(1);
    return taken.empty() ? 0 : taken.front();
  }

  uint16_t Word() {
    const uint8_t high = Byte();
    return static_cast<uint16_t>(high << 8 | Byte());
  }

private:
  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
  bool m_overrun = false;
};

}  // namespace RkImagePipeline::Jpeg
