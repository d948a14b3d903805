/*
 * Keeps the unread bytes of a stream together in one vector, with the room for new ones behind
 * them. Consuming only advances the offset; the bytes are moved back to the start when a block
 * would not fit or the capacity changes.
 */
#include "imagepipe/streambuffer.h"

#include <algorithm>

namespace RkImagePipeline {

void CStreamBuffer::SetCapacity(size_t capacity) {
  // Must precede the resizing, which could otherwise cut off data that lies at an offset.
  MoveDataToStart();
  m_storage.resize(std::max(capacity, m_length));
}

size_t CStreamBuffer::Append(std::span<const uint8_t> bytes, size_t blockSize) {
  if (m_storage.size() - m_offset < blockSize) MoveDataToStart();

  const size_t count = std::min(Room().size(), bytes.size());
  std::copy_n(bytes.data(), count, Room().data());
  Commit(count);
  return count;
}

void CStreamBuffer::Consume(size_t count) {
  if (count >= m_length) return Restart(EndPosition());

  m_offset += count;
  m_length -= count;
  m_position += static_cast<uint32_t>(count);
}

void CStreamBuffer::Restart(uint32_t position) {
  m_offset = 0;
  m_length = 0;
  m_position = position;
}

void CStreamBuffer::MoveDataToStart() {
  if (m_offset == 0) return;

  std::copy_n(Data().data(), m_length, m_storage.data());
  m_offset = 0;
}

}  // namespace RkImagePipeline
