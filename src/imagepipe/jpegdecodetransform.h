#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imagepipe/jpeg/bytereader.h"
#include "imagepipe/jpeg/entropybuffer.h"
#include "imagepipe/jpeg/frame.h"
#include "imagepipe/jpeg/markers.h"
#include "imagepipe/jpeg/mcudecoder.h"
#include "imagepipe/jpeg/rowbuffers.h"
#include "imagepipe/jpeg/tables.h"
#include "imagepipe/transform.h"
#include "imagepipe/vectorpath.h"

namespace RkImagePipeline {

// Decodes one page of sequential, Huffman-coded JPEG into rows of interleaved components. Owned and called by
// the pipe.
class CJPEGDecodeTransform final : public CTransform {
public:
  // Not 0: rows keep their subsampling, and each covers as many lines as the largest vertical factor.
  static constexpr size_t kRawOutputParameter = 0;
  // Not 0: every block ends with an end-of-block code, and the built-in luminance table has no 15-bit code.
  static constexpr size_t kAcVariantParameter = 1;

  // Each path and each way of looking up runs gives the same rows; the defaults are the fastest.
  explicit CJPEGDecodeTransform(VectorPath path = WidestVectorPath(), bool oneLookUpRuns = true)
      : CTransform(TransformKind::JpegDecode) {
    m_options.path = path;
    m_options.oneLookUpRuns = oneLookUpRuns;
  }

  IpResult SetDefaultInputTraits(const IMAGE_TRAITS& traits) override;
  IpResult SetParameters(const ParameterBlock& parameters) override;
  IpResult GetHeaderBufferSize(uint32_t& size) override;
  IpResult ParseHeader(std::span<const uint8_t> input, Transfer& transfer, IMAGE_TRAITS& inputTraits,
                       IMAGE_TRAITS& outputTraits) override;
  IpResult GetBufferSizes(uint32_t& minInputBlock, uint32_t& minOutputSize) override;
  IpResult Convert(std::optional<std::span<const uint8_t>> input, std::span<uint8_t> output,
                   Transfer& transfer) override;
  IpResult OnNewPage() override { return IP_DONE; }
  IpResult NotSupported() override { return IP_FAILED; }

private:
  enum class HeaderStep { Continue, Complete, Fail };
  enum class ScanEnd { NotYet, EndOfImage, EndOfData };

  // The header, in jpegdecodeheader.cpp.
  bool ParseSegments(Jpeg::CByteReader& reader);
  HeaderStep ParseSegment(Jpeg::Marker marker, Jpeg::CByteReader& reader);
  void mar_parse_sof(Jpeg::Marker marker, Jpeg::CByteReader& reader);
  void mar_parse_dnl(Jpeg::CByteReader& reader);
  bool ParseScanHeader(Jpeg::CByteReader& reader);
  HeaderStep ParseApplicationSegment(Jpeg::Marker marker, Jpeg::CByteReader& reader);
  void ParseJfifSegment(Jpeg::CByteReader segment);
  void ParseFaxSegment(Jpeg::CByteReader segment);
  bool ParseShortHeader(Jpeg::CByteReader& reader);
  void SetGeometry(uint16_t width, uint16_t height, uint8_t components, uint8_t precision);
  bool CanDecode() const;

  // The coded data, in jpegdecodescan.cpp.
  bool DecodeMcuRow(Jpeg::CByteReader& input, bool isLastInput);
  bool GatherData(Jpeg::CByteReader& input, bool isLastInput);
  bool DecodeMcu();
  bool IsAtMarker() const;
  void HandleMarker(Jpeg::CByteReader& input);
  void checkForDNLMarker(Jpeg::CByteReader input);
  bool IsRestartDue() const { return m_restartInterval != 0 && m_mcusSinceRestart == m_restartInterval; }

  bool WantsMoreRows() const;
  bool WriteRow(std::span<uint8_t> output, Transfer& transfer);
  IpResult EndPage() const;

  // Set up before the page's data is read.
  IMAGE_TRAITS m_traits;
  bool m_rawOutput = false;
  Jpeg::CMcuDecoder::Options m_options;
  std::optional<Jpeg::Frame> m_frame;
  Jpeg::CTables m_tables;
  uint16_t m_restartInterval = 0;
  size_t m_mcusPerRow = 0;
  std::optional<Jpeg::CRowBuffers> m_rows;
  std::optional<Jpeg::CMcuDecoder> m_mcuDecoder;

  // How far the page has come.
  size_t m_mcuColumn = 0;
  uint16_t m_mcusSinceRestart = 0;
  Jpeg::Marker m_nextRestart = Jpeg::Marker::Rst0;
  bool m_cutShort = false;      // A marker or the end of the data came inside an MCU.
  bool m_droppingData = false;  // The data has gone on beyond the height.
  ScanEnd m_end = ScanEnd::NotYet;
  bool m_rowsPending = false;
  uint32_t m_linesWritten = 0;
  uint32_t m_inputPosition = 0;
  uint32_t m_outputPosition = 0;
  Jpeg::CEntropyBuffer m_data;
};

}  // namespace RkImagePipeline
