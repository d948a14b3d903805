#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "imagepipe/jpeg/block.h"
#include "imagepipe/jpeg/bytereader.h"
#include "imagepipe/jpeg/frame.h"
#include "imagepipe/jpeg/huffmantable.h"

namespace RkImagePipeline::Jpeg {

// In zig-zag order, each value multiplied by the inverse DCT's factor for its place, in 16.16 fixed point.
using QuantisationTable = std::array<uint32_t, kBlockSize>;

// The quantisation and Huffman tables that a header has defined. Owned by the JPEG transform.
class CTables {
public:
  // Reads a DQT segment from its length on. A faulty segment leaves the tables before the fault defined.
  void ParseQuantisationSegment(CByteReader& reader);
  // Reads a DHT segment likewise. Returns false for a table that the decoder could not hold.
  bool ParseHuffmanSegment(CByteReader& reader);

  // Defines the tables 0 and 1 that the device's short header stands for. A quality of 50 gives the standard
  // quantisation; a higher one is coarser.
  void DefineBuiltInTables(uint8_t dcQuality, uint8_t acQuality, bool acVariant);

  bool AreDefinedFor(const Component& component) const;
  const QuantisationTable& Quantisation(const Component& c) const {
    return *m_quantisation[c.quantisationTable];
  }
  const CDcTable& Dc(const Component& c) const { return *m_dc[c.dcTable]; }
  const CAcTable& Ac(const Component& c) const { return *m_ac[c.acTable]; }

private:
  static constexpr size_t kTableCount = 4;

  std::array<std::optional<QuantisationTable>, kTableCount> m_quantisation;
  std::array<std::optional<CDcTable>, kTableCount> m_dc;
  std::array<std::optional<CAcTable>, kTableCount> m_ac;
};

}  // namespace RkImagePipeline::Jpeg
