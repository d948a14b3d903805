#include "imagepipe/jpeg/entropybuffer.h"

#include <algorithm>
#include <cstring>

#include "imagepipe/jpeg/markers.h"

namespace RkImagePipeline::Jpeg {

size_t CEntropyBuffer::Fill(std::span<const uint8_t> input) {
  DropUsedBytes();

  auto rest = input;
  while (!rest.empty() && m_size < kCapacity) {
    const size_t limit = std::min(rest.size(), kCapacity - m_size);
    const auto* prefix = static_cast<const uint8_t*>(std::memchr(rest.data(), kMarkerPrefix, limit));
    const size_t plain = prefix ? static_cast<size_t>(prefix - rest.data()) : limit;
    std::memcpy(&m_bytes[m_size], rest.data(), plain);
    m_size += plain;
    rest = rest.subspan(plain);

    // Only the byte after a prefix tells data from a marker.
    if (!prefix || rest.size() < 2) break;
    if (rest[1] != 0) {
      Close();
      break;
    }
    m_bytes[m_size++] = kMarkerPrefix;
    rest = rest.subspan(2);
  }
  return input.size() - rest.size();
}

void CEntropyBuffer::Reopen() {
  m_size = 0;
  m_position = 0;
  m_closed = false;
}

bool CEntropyBuffer::IsUsedUp() const {
  if (!IsInLastByte()) return false;

  const unsigned padding = (1u << BitsLeft()) - 1;
  return (m_bytes[m_position / 8] & padding) == padding;
}

void CEntropyBuffer::DropUsedBytes() {
  const size_t used = m_position / 8;
  m_size -= used;
  m_position %= 8;
  std::memmove(m_bytes.data(), &m_bytes[used], m_size);
}

}  // namespace RkImagePipeline::Jpeg
