#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace RkImagePipeline {

// A window on a byte stream: bytes are added at its end and taken from its start, and it knows where in the
// stream it stands. The pipe owns one for its input and one for its output.
class CStreamBuffer {
public:
  std::span<const uint8_t> Data() const { return std::span(m_storage).subspan(m_offset, m_length); }
  std::span<uint8_t> Room() { return std::span(m_storage).subspan(m_offset + m_length); }
  bool IsEmpty() const { return m_length == 0; }
  uint32_t Position() const { return m_position; }
  uint32_t EndPosition() const { return m_position + static_cast<uint32_t>(m_length); }

  // Keeps the data, and grows beyond the capacity if the data needs it.
  void SetCapacity(size_t capacity);
  // Copies as many of the bytes as fit and returns that count. The data is first moved to the start of the
  // buffer if it could not otherwise grow to a whole block.
  size_t Append(std::span<const uint8_t> bytes, size_t blockSize);
  // Adds bytes that were written straight into the room.
  void Commit(size_t count) { m_length += count; }
  void Consume(size_t count);
  // Drops the data.
  void Restart(uint32_t position);

private:
  void MoveDataToStart();

  std::vector<uint8_t> m_storage;
  size_t m_offset = 0;
  size_t m_length = 0;
  uint32_t m_position = 0;
};

}  // namespace RkImagePipeline
