/*
 * Reads the JPEG header and fills in the traits, frame, tables and restart interval that decoding
 * the scan depends on. ParseSegments passes one marker after another to ParseSegment until a scan
 * header, or a short header that replaces everything, completes the work. The tables may come
 * before or after the frame, but ParseScanHeader needs the frame that mar_parse_sof has left.
 * CanDecode uses the frame unchecked, so it may be called only after ParseSegments has returned
 * true.
 */
#include <algorithm>
#include <string_view>

#include "foundation/logging/functiontrace.h"
#include "imagepipe/jpegdecodetransform.h"

RK_LOG_MODULE(FaxImageUtils);

// The parser is lenient: after a faulty segment it goes on with the next marker it finds. Whether the page
// can be decoded is judged once, at the end of the header.

namespace RkImagePipeline {

using namespace Jpeg;

namespace {

constexpr uint8_t kSampleBits = 8;
constexpr size_t kLengthBytes = 2;

// The contents of a longer segment are searched for markers, not skipped.
constexpr size_t kMaxSkip = 15000;

// These lengths count the two length bytes themselves, so a short header has 16 bytes of contents.
constexpr size_t kJfifLength = 16;
constexpr size_t kFaxLength = 12;
constexpr size_t kShortHeaderLength = 18;

// The length bytes have been read already, so a length of 16 skips 14 bytes. A length below 2 or
// above the limit skips nothing, and the search for markers goes on directly behind the length.
void SkipContents(CByteReader& reader, size_t length, size_t maxLength) {
  if (length >= kLengthBytes && length <= maxLength) reader.Skip(length - kLengthBytes);
}

bool StartsWith(const CByteReader& reader, std::string_view text) {
  const auto bytes = reader.Rest();
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).starts_with(text);
}

bool StartsWithJfif(const CByteReader& reader) {
  constexpr uint8_t kLowerCase = 0x20;
  // Setting bit 0x20 turns 'J' (0x4A) into 'j' (0x6A), so either case matches.
  return (reader.Peek(0) | kLowerCase) == 'j' && (reader.Peek(1) | kLowerCase) == 'f' &&
         (reader.Peek(2) | kLowerCase) == 'i';
}

}  // namespace

bool CJPEGDecodeTransform::ParseSegments(CByteReader& reader) {
  if (NextMarker(reader) != Marker::Soi) return false;

  HeaderStep step = HeaderStep::Continue;
  while (step == HeaderStep::Continue && !reader.HasOverrun()) {
    step = ParseSegment(NextMarker(reader), reader);
  }
  // The segment parsers do not check for an overrun themselves, so a scan header or short header
  // cut off by the end of the input is refused here.
  return step == HeaderStep::Complete && !reader.HasOverrun();
}

CJPEGDecodeTransform::HeaderStep CJPEGDecodeTransform::ParseSegment(Marker marker, CByteReader& reader) {
  switch (marker) {
    case Marker::Eoi: return HeaderStep::Fail;
    case Marker::Sos: return ParseScanHeader(reader) ? HeaderStep::Complete : HeaderStep::Fail;
    case Marker::Dht: return m_tables.ParseHuffmanSegment(reader) ? HeaderStep::Continue : HeaderStep::Fail;
    case Marker::Dqt: m_tables.ParseQuantisationSegment(reader); break;
    case Marker::Dnl: mar_parse_dnl(reader); break;
    // A faulty segment keeps the interval that was set before.
    case Marker::Dri: m_restartInterval = ReadWordSegment(reader).value_or(m_restartInterval); break;
    case Marker::Dac:
    case Marker::Dhp:
    // Only the length is passed over; the contents are searched for markers.
    case Marker::Exp: reader.Skip(kLengthBytes); break;
    default:
      if (IsBetween(marker, Marker::App0, Marker::App15)) return ParseApplicationSegment(marker, reader);
      // DHT and DAC have codes within this range too, but their own cases above have already taken
      // them.
      if (IsBetween(marker, Marker::Sof0, Marker::Sof15)) mar_parse_sof(marker, reader);
      if (marker > Marker::App15) SkipContents(reader, reader.Word(), kMaxSkip + kLengthBytes);
  }
  return HeaderStep::Continue;
}

// Sets the traits even from a frame that is then rejected. A rejected frame leaves m_frame empty,
// which makes the next scan header fail unless another SOF comes first.
void CJPEGDecodeTransform::mar_parse_sof(Marker marker, CByteReader& reader) {
  RK_TRACE(trace);
  const uint16_t length = reader.Word();
  const uint8_t precision = reader.Byte();
  const uint16_t height = reader.Word();
  const uint16_t width = reader.Word();
  const uint8_t components = reader.Byte();

  SetGeometry(width, height, components, precision);
  if (m_traits.bUseDnlHeight == 1) {
    trace.Detail(1, L"%s Should be ignoring SOF height %d",
                 L"RkImagePipeline::CJPEGDecodeTransform::mar_parse_sof", height);
    m_traits.lNumRows = kUnknownRowCount;
  }

  // Clears the frame of an earlier SOF, so that it cannot be paired with the scan of a rejected
  // one.
  m_frame.reset();
  // Three components need a length of 17: 8 bytes of fixed fields and 3 for each component.
  if (length != 3 * components + 8 || components == 0 || components > kMaxComponents) return;
  if (!IsBetween(marker, Marker::Sof0, Marker::Sof1) || precision != kSampleBits) return;

  m_frame = Frame{width, components};
  for (Component& component : m_frame->Components()) {
    reader.Skip(1);  // Components are matched by their order, not by their identifiers.
    const uint8_t factors = reader.Byte();
    // A byte of 0x21 means 2 horizontally and 1 vertically. The values are judged later, in
    // CanDecode.
    component.horizontalFactor = factors >> 4;
    component.verticalFactor = factors & 0xF;
    component.quantisationTable = reader.Byte();
  }

  // A lone component is coded block by block, whatever factors it has.
  if (Component& first = m_frame->slots[0]; components == 1 && first.HasValidFactors()) {
    // With factors of 2 by 2 the component would otherwise be read as four blocks to an MCU.
    // Invalid factors stay as they are, so that CanDecode still refuses them.
    first.horizontalFactor = first.verticalFactor = 1;
  }
}

void CJPEGDecodeTransform::mar_parse_dnl(CByteReader& reader) {
  RK_TRACE(trace);
  // A faulty segment and a height of 0 both leave the row count alone. The scan calls this method
  // too, so the height may change between rows of MCUs.
  if (const uint16_t height = ReadWordSegment(reader).value_or(0)) {
    m_traits.lNumRows = height;
    trace.Detail(1, L"%s Should be using DNL height %d",
                 L"RkImagePipeline::CJPEGDecodeTransform::mar_parse_dnl", height);
  }
}

// The one scan must hold every component.
bool CJPEGDecodeTransform::ParseScanHeader(CByteReader& reader) {
  // Three components need a length of 12. A scan of fewer components has a shorter header and
  // fails here.
  if (!m_frame || reader.Word() != 2 * m_frame->componentCount + 6) return false;

  reader.Skip(1);  // The number of components.
  for (Component& component : m_frame->Components()) {
    // The identifier is ignored, so the components must come in the order of the frame.
    reader.Skip(1);
    const uint8_t tables = reader.Byte();
    // Four bits can name a table up to 15, but there are only four of each kind. CanDecode must
    // ask AreDefinedFor before a table is fetched.
    component.dcTable = tables >> 4;
    component.acTable = tables & 0xF;
  }
  reader.Skip(3);  // Fields of progressive scans.
  return true;
}

CJPEGDecodeTransform::HeaderStep CJPEGDecodeTransform::ParseApplicationSegment(Marker marker,
                                                                               CByteReader& reader) {
  constexpr size_t kNameBytes = 3;
  const size_t length = reader.Word();
  const bool isNamed = length > kLengthBytes + kNameBytes;

  // Tested before the short header, so that a fax segment of 18 bytes is not taken for one.
  if (isNamed && marker == Marker::App1 && StartsWith(reader, "G3F")) {
    // The segment parser works on a copy of the reader, so the skip below still starts right
    // behind the length.
    if (length == kFaxLength) ParseFaxSegment(reader);
    SkipContents(reader, length, kMaxSkip + kLengthBytes);
  } else if (marker == Marker::App1 && length == kShortHeaderLength) {
    return ParseShortHeader(reader) ? HeaderStep::Complete : HeaderStep::Fail;
  } else if (isNamed && marker == Marker::App0 && StartsWithJfif(reader)) {
    if (length == kJfifLength) ParseJfifSegment(reader);
    SkipContents(reader, length, kMaxSkip + kLengthBytes + 1);
  } else {
    SkipContents(reader, length, kMaxSkip);
  }
  return HeaderStep::Continue;
}

void CJPEGDecodeTransform::ParseJfifSegment(CByteReader segment) {
  constexpr uint8_t kDotsPerInch = 1;
  segment.Skip(7);  // The name and the version.
  // With any other unit the resolution stays as it was.
  if (segment.Byte() != kDotsPerInch) return;

  m_traits.lXDpi = ToFixedPoint(segment.Word());
  m_traits.lYDpi = ToFixedPoint(segment.Word());
}

// The marker of colour fax, RFC 2301.
void CJPEGDecodeTransform::ParseFaxSegment(CByteReader segment) {
  // The explicit size keeps the zero byte from ending the text. The last two bytes are the year:
  // 0x07CA is 1994.
  constexpr std::string_view kNameAndVersion1994("G3FAX\0\x07\xCA", 8);
  if (!StartsWith(segment, kNameAndVersion1994)) return;

  segment.Skip(kNameAndVersion1994.size());
  const uint16_t resolution = segment.Word();
  if (resolution != 200 && resolution != 300 && resolution != 400) return;

  m_options.faxLuminance = true;
  m_traits.lXDpi = m_traits.lYDpi = ToFixedPoint(resolution);
}

// The device sends this one segment in place of the frame header, the tables and the scan header.
bool CJPEGDecodeTransform::ParseShortHeader(CByteReader& reader) {
  const uint16_t height = reader.Word();
  const uint16_t width = reader.Word();
  m_traits.lXDpi = ToFixedPoint(reader.Word());
  m_traits.lYDpi = ToFixedPoint(reader.Word());
  const uint8_t acQuality = reader.Byte();
  const uint8_t components = reader.Byte();
  const uint16_t horizontalFactors = reader.Word();
  const uint16_t verticalFactors = reader.Word();
  const uint8_t dcQuality = reader.Byte();
  reader.Skip(1);
  // Fails the whole header, whereas a SOF with a bad count only leaves the frame empty.
  if (components == 0 || components > kMaxComponents) return false;

  SetGeometry(width, height, components, kSampleBits);
  m_frame = Frame{width, components};
  for (size_t c = 0; c < kMaxComponents; ++c) {
    // The first component has the highest four bits: 0x2111 gives 2 for component 0 and 1 for the
    // others.
    const auto factor = [c](size_t factors) { return factors >> (12 - 4 * c) & 0xF; };
    // Components 1 and 2 share table 1 for quantisation, DC and AC alike; the others use table 0.
    const size_t table = c == 1 || c == 2 ? 1 : 0;
    m_frame->slots[c] = {factor(horizontalFactors), factor(verticalFactors), table, table, table};
  }
  // A DC quality of 0 means that the AC quality serves for both.
  m_tables.DefineBuiltInTables(dcQuality ? dcQuality : acQuality, acQuality, m_options.acVariant);
  // Cancels the interval of any DRI that came earlier, so no restart is ever due in the scan.
  m_restartInterval = 0;
  return true;
}

void CJPEGDecodeTransform::SetGeometry(uint16_t width, uint16_t height, uint8_t components,
                                       uint8_t precision) {
  m_traits.lRowPixels = width;
  // A height of 0 means that the row count is not known yet; a DNL may supply it.
  m_traits.lNumRows = height ? height : kUnknownRowCount;
  m_traits.iPixelComponents = components;
  m_traits.iPixelBits = components * precision;
}

bool CJPEGDecodeTransform::CanDecode() const {
  // Judged only now because a table may be defined after the frame that names it.
  return m_frame->width > 0 && std::ranges::all_of(m_frame->Components(), [this](const Component& component) {
           return component.HasValidFactors() && m_tables.AreDefinedFor(component);
         });
}

}  // namespace RkImagePipeline
