#pragma once

#include <cstdint>
#include <optional>

#include "imagepipe/jpeg/bytereader.h"

namespace RkImagePipeline::Jpeg {

inline constexpr uint8_t kMarkerPrefix = 0xFF;

// The marker codes of ITU-T T.81, table B.1.
enum class Marker : uint8_t {
  None = 0x00,
  Sof0 = 0xC0,
  Sof1 = 0xC1,
  Dht = 0xC4,
  Dac = 0xCC,
  Sof15 = 0xCF,
  Rst0 = 0xD0,
  Rst7 = 0xD7,
  Soi = 0xD8,
  Eoi = 0xD9,
  Sos = 0xDA,
  Dqt = 0xDB,
  Dnl = 0xDC,
  Dri = 0xDD,
  Dhp = 0xDE,
  Exp = 0xDF,
  App0 = 0xE0,
  App1 = 0xE1,
  App15 = 0xEF,
};

constexpr bool IsBetween(Marker marker, Marker first, Marker last) {
  return marker >= first && marker <= last;
}

// Consumes at least one byte, even if it finds no marker.
inline Marker NextMarker(CByteReader& reader) {
  if (reader.Byte() != kMarkerPrefix) return Marker::None;

  uint8_t code = reader.Byte();
  while (code == kMarkerPrefix) code = reader.Byte();
  return static_cast<Marker>(code);
}

// Reads a segment that holds a single word, from its length on. Stops behind a length that says otherwise.
inline std::optional<uint16_t> ReadWordSegment(CByteReader& reader) {
  if (reader.Word() != 4) return std::nullopt;

  const uint16_t value = reader.Word();
  return reader.HasOverrun() ? std::nullopt : std::optional(value);
}

}  // namespace RkImagePipeline::Jpeg
