#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RkImagePipeline::Jpeg {

// Reads bits, the most significant first, from data that holds neither stuffing nor markers. It checks no
// bounds: CEntropyBuffer, which makes it, leaves room for a whole block and checks the position afterwards.
class CBitReader {
public:
  // How far beyond its position the reader may load.
  static constexpr size_t kReadAhead = 2 * sizeof(uint64_t);

  CBitReader(const uint8_t* data, size_t position) : m_data(data), m_next(data + position / 8) {
    Refill();
    Skip(position % 8);
  }

  size_t Position() const { return static_cast<size_t>(m_next - m_data) * 8 - m_count; }

  // Makes at least 56 bits available, which is more than any code and its value need.
  void Refill() {
    uint64_t word;
    std::memcpy(&word, m_next, sizeof word);
    m_bits |= __builtin_bswap64(word) >> m_count;
    m_next += (63 - m_count) / 8;
    m_count |= 56;
  }

  // The count must not be 0.
  uint32_t Peek(size_t count) const { return static_cast<uint32_t>(m_bits >> (64 - count)); }

  void Skip(size_t count) {
    m_bits <<= count;
    m_count -= count;
  }

  // Takes a value of 1 to 16 bits. One that begins with a zero bit is negative, and has its bits inverted.
  uint32_t TakeSigned(size_t count) {
    const uint64_t sign = (m_bits >> 63) - 1;
    const uint64_t magnitude = (m_bits ^ sign) >> (64 - count);
    Skip(count);
    return static_cast<uint32_t>((magnitude ^ sign) - sign);
  }

private:
  const uint8_t* m_data;
  const uint8_t* m_next;
  uint64_t m_bits = 0;  // Left-aligned.
  size_t m_count = 0;
};

}  // namespace RkImagePipeline::Jpeg
