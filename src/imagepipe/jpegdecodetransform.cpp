/*
 * Runs the decoding of a page for the pipe: the header first, then at most one row of output for
 * each call of Convert. ParseHeader builds the row buffers and the MCU decoder that GetBufferSizes
 * and Convert use unchecked, so it must succeed before them. Convert has DecodeMcuRow fill a row
 * of MCUs, then hands it out through WriteRow, decoding nothing more while m_rowsPending is set.
 * Once the input is absent and no row is pending, EndPage judges the page.
 */
#include "imagepipe/jpegdecodetransform.h"

#include <new>

namespace RkImagePipeline {
namespace {

constexpr uint32_t kHeaderBufferSize = 17000;
constexpr uint32_t kMinInputBlock = 3648;
constexpr IpResult kDamagedPage = IP_FAILED | IP_BAD_INPUT;

}  // namespace

IpResult CJPEGDecodeTransform::SetDefaultInputTraits(const IMAGE_TRAITS& traits) {
  m_traits = traits;
  return IP_DONE;
}

// Must come before ParseHeader, which uses both values for the built-in tables and the row
// buffers.
IpResult CJPEGDecodeTransform::SetParameters(const ParameterBlock& parameters) {
  m_rawOutput = static_cast<uint32_t>(parameters[kRawOutputParameter]) != 0;
  m_options.acVariant = static_cast<uint32_t>(parameters[kAcVariantParameter]) != 0;
  return IP_DONE;
}

IpResult CJPEGDecodeTransform::GetHeaderBufferSize(uint32_t& size) {
  size = kHeaderBufferSize;
  return IP_DONE;
}

IpResult CJPEGDecodeTransform::ParseHeader(std::span<const uint8_t> input, Transfer& transfer,
                                           IMAGE_TRAITS& inputTraits, IMAGE_TRAITS& outputTraits) {
  Jpeg::CByteReader reader(input);
  try {
    if (!ParseSegments(reader) || !CanDecode()) return kDamagedPage;
    m_mcusPerRow = m_frame->McusPerRow();
    m_rows.emplace(*m_frame, m_rawOutput, m_options.path);
    // Built last because it takes the row buffers made above.
    m_mcuDecoder.emplace(*m_frame, m_tables, *m_rows, m_options);
  } catch (const std::bad_alloc&) {
    return IP_FAILED;
  }

  m_inputPosition = static_cast<uint32_t>(reader.Position());
  transfer = {.used = m_inputPosition, .nextInputPosition = m_inputPosition};
  inputTraits = outputTraits = m_traits;
  return IP_DONE | IP_READY;
}

IpResult CJPEGDecodeTransform::GetBufferSizes(uint32_t& minInputBlock, uint32_t& minOutputSize) {
  minInputBlock = kMinInputBlock;
  minOutputSize = static_cast<uint32_t>(m_rows->RowSize());
  return IP_DONE;
}

IpResult CJPEGDecodeTransform::Convert(std::optional<std::span<const uint8_t>> input,
                                       std::span<uint8_t> output, Transfer& transfer) {
  transfer = {.nextInputPosition = m_inputPosition, .outputPosition = m_outputPosition};
  IpResult result = IP_READY;

  Jpeg::CByteReader reader(input.value_or(std::span<const uint8_t>()));
  if (!m_rowsPending && m_end == ScanEnd::NotYet) {
    // A block below the minimum size, or none at all, marks the end of the data.
    if (!DecodeMcuRow(reader, reader.Rest().size() < kMinInputBlock)) return kDamagedPage;
    // Reported once, since no later call decodes after m_end is set.
    if (m_end == ScanEnd::EndOfImage) result |= IP_OUTPUT_PAGE_END;
  }
  // Whatever follows the end of the scan is taken as used.
  if (m_end != ScanEnd::NotYet) reader.Skip(reader.Rest().size());
  transfer.used = static_cast<uint32_t>(reader.Position());
  m_inputPosition += transfer.used;
  transfer.nextInputPosition = m_inputPosition;

  if (m_rowsPending) {
    // Rows still pending go out even when the input is absent; EndPage waits for a later call.
    return WriteRow(output, transfer) ? result | IP_ROW_CONSUMED | IP_ROW_PRODUCED : IP_FAILED;
  }
  return input ? result : EndPage();
}

bool CJPEGDecodeTransform::WantsMoreRows() const {
  return m_traits.lNumRows < 0 || m_linesWritten < static_cast<uint32_t>(m_traits.lNumRows);
}

bool CJPEGDecodeTransform::WriteRow(std::span<uint8_t> output, Transfer& transfer) {
  const size_t size = m_rows->RowSize();
  if (output.size() < size) return false;

  const size_t mcuHeight = m_frame->McuHeight();
  m_rows->WriteRow(m_linesWritten % mcuHeight, output);
  transfer.written = static_cast<uint32_t>(size);
  m_outputPosition += transfer.written;
  m_linesWritten += static_cast<uint32_t>(m_rows->LinesPerRow());
  m_rowsPending = WantsMoreRows() && m_linesWritten % mcuHeight != 0;
  return true;
}

IpResult CJPEGDecodeTransform::EndPage() const {
  // A DNL has asked for rows that were dropped for lying beyond an earlier height.
  if (m_droppingData && WantsMoreRows()) return kDamagedPage;
  // An end-of-image marker is accepted even if the page is short of its height.
  if (m_end == ScanEnd::EndOfImage) return IP_DONE | IP_READY;

  // Without the device's word that the page is over, a page short of its height has lost its end.
  if (m_traits.lNumRows != kUnknownRowCount && WantsMoreRows()) return kDamagedPage;
  return IP_DONE | IP_READY | IP_BAD_INPUT;
}

}  // namespace RkImagePipeline
