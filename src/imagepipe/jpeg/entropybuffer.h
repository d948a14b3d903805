#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "imagepipe/jpeg/bitreader.h"
#include "imagepipe/jpeg/block.h"

namespace RkImagePipeline::Jpeg {

// Holds the coded data between two markers, a stretch at a time and with the stuffed zeros removed. Blocks
// are decoded from here and never from the caller's bytes, so neither the size of an MCU nor the way in which
// the input is cut matters to them.
class CEntropyBuffer {
public:
  // Takes bytes until it is full, they run out or a marker comes, and returns how many. A marker closes it.
  size_t Fill(std::span<const uint8_t> input);

  // Says that no data follows what is held.
  void Close() { m_closed = true; }
  // Forgets what is held, to go on behind a marker.
  void Reopen();
  void Discard() { m_position = m_size * 8; }

  // Whether it holds all that there will be of the next block.
  bool CanDecodeBlock() const { return m_closed || BitsLeft() >= kMaxBlockBytes * 8; }
  bool IsClosed() const { return m_closed; }
  bool IsInLastByte() const { return m_closed && BitsLeft() < 8; }
  // Whether nothing is left but the one-bits that pad the last byte.
  bool IsUsedUp() const;

  // The reader may decode one block, and then, once EndBlock has taken that block and the reader is refilled,
  // the next, while CanDecodeBlock holds. It loads up to CBitReader::kReadAhead bytes past the position, all
  // within the buffer.
  CBitReader BeginBlock() const { return CBitReader(m_bytes.data(), m_position); }

  // Returns false, and leaves nothing, if the block ran beyond the data.
  bool EndBlock(const CBitReader& reader) {
    m_position = reader.Position();
    if (m_position <= m_size * 8) return true;

    Discard();
    return false;
  }

private:
  static constexpr size_t kCapacity = 4096;
  // More than a block can take, so that a pause between blocks never looks like the end of the data. A code
  // and its value take at most four bytes, and one more code may follow the last coefficient.
  static constexpr size_t kMaxBlockBytes = 4 * (kBlockSize + 1);

  size_t BitsLeft() const { return m_size * 8 - m_position; }
  void DropUsedBytes();

  size_t m_size = 0;
  size_t m_position = 0;  // In bits.
  bool m_closed = false;
  std::array<uint8_t, kCapacity + kMaxBlockBytes + CBitReader::kReadAhead> m_bytes{};
};

}  // namespace RkImagePipeline::Jpeg
