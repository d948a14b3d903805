#pragma once

#include <array>
#include <span>

#include "sim/paper/paper.h"

namespace Sim {

// Writes one grey or colour page as baseline JPEG, band by band. It neither subsamples nor quantises much,
// so that a test can hold every decoded pixel to a tight tolerance. The length of a sheet in the feeder is
// known only at its end, so there the height follows the data, in a DNL segment.
class CJpegEncoder {
public:
  static constexpr uint32_t kBlockSize = 8;

  CJpegEncoder(const Settings& settings, uint32_t lines);

  // Every band but the last holds a multiple of kBlockSize lines. The bytes stay valid until the next call.
  std::span<const uint8_t> Encode(std::span<const uint8_t> band);

private:
  using Block = std::array<float, kBlockSize * kBlockSize>;

  void WriteHeader();
  void WriteTrailer();
  void WriteSegment(uint8_t marker, const Bytes& contents);
  void WriteBlocks(std::span<const uint8_t> band, uint32_t left, uint32_t top);
  void WriteBlock(const Block& samples, int& previousDc);
  void WriteBits(uint32_t bits, int count);

  const Settings m_settings;
  const uint32_t m_width;
  const uint32_t m_lines;
  const uint8_t m_components;
  uint32_t m_linesDone = 0;
  std::array<int, 3> m_previousDc{};
  uint32_t m_pendingBits = 0;
  int m_pendingCount = 0;
  Bytes m_output;
};

}  // namespace Sim
