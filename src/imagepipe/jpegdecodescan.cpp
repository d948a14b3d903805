#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "imagepipe/jpegdecodetransform.h"

RK_LOG_MODULE(FaxImageUtils);

namespace RkImagePipeline {

using namespace Jpeg;

namespace {

// The longest thing that may stand in the coded data: a DNL marker, its length and its height.
constexpr size_t kDnlBytes = 6;

Marker RestartAfter(Marker restart) {
  return restart == Marker::Rst7 ? Marker::Rst0 : static_cast<Marker>(static_cast<int>(restart) + 1);
}

}  // namespace

// Goes on until a row of MCUs is complete, the scan ends or more input is needed. The markers that follow a
// row are handled before it is handed out, because a DNL among them may cut it. Returns false on damage.
bool CJPEGDecodeTransform::DecodeMcuRow(CByteReader& input, bool isLastInput) {
  while (m_end == ScanEnd::NotYet) {
    if (!GatherData(input, isLastInput)) return true;

    if (IsAtMarker()) {
      HandleMarker(input);
    } else if (m_droppingData) {
      m_data.Discard();
    } else if (m_mcuColumn == m_mcusPerRow) {
      break;
    } else if (!DecodeMcu()) {
      // What follows the last row cannot spoil the page.
      if (WantsMoreRows()) return false;
      m_droppingData = true;
    }
  }

  if (m_mcuColumn == m_mcusPerRow) {
    if (m_traits.bUseDnlHeight == 1) checkForDNLMarker(input);
    m_mcuColumn = 0;
    const bool joinsOn = m_linesWritten % m_frame->McuHeight() == 0;
    m_rowsPending = WantsMoreRows() && joinsOn;
    m_droppingData = !m_rowsPending;
  }
  return true;
}

// Returns whether the next block or marker is wholly at hand, as far as there is one.
bool CJPEGDecodeTransform::GatherData(CByteReader& input, bool isLastInput) {
  if (!m_data.CanDecodeBlock()) input.Skip(m_data.Fill(input.Rest()));
  if (!m_data.CanDecodeBlock()) {
    if (!isLastInput) return false;
    m_data.Close();
  }
  return !m_data.IsClosed() || isLastInput || input.Rest().size() >= kDnlBytes;
}

// To go on after damage would deliver the rest of the page shifted.
bool CJPEGDecodeTransform::DecodeMcu() {
  if (m_cutShort || IsRestartDue()) return false;

  // Up to the end of the row or the next restart, whichever comes first. The interval comes from the header,
  // so it stays for the scan.
  size_t end = m_mcusPerRow;
  if (m_restartInterval != 0) {
    end = std::min(end, m_mcuColumn + static_cast<uint16_t>(m_restartInterval - m_mcusSinceRestart));
  }
  const auto [outcome, mcus] = m_mcuDecoder->Decode(m_data, m_mcuColumn, end);
  m_mcuColumn += mcus;
  m_mcusSinceRestart += static_cast<uint16_t>(mcus);
  // The page may end inside an MCU. That is damage only if more data follows.
  m_cutShort = outcome == CMcuDecoder::Outcome::CutShort;
  return outcome != CMcuDecoder::Outcome::Invalid;
}

// Where a restart is due the rest of the byte can only be padding, whichever bits it holds.
bool CJPEGDecodeTransform::IsAtMarker() const {
  return m_data.IsInLastByte() && (IsRestartDue() || m_data.IsUsedUp());
}

void CJPEGDecodeTransform::HandleMarker(CByteReader& input) {
  // Any number of fill bytes may come first, so they are taken one at a time.
  if (input.Peek(1) == kMarkerPrefix) return input.Skip(1);

  const Marker marker = NextMarker(input);
  m_data.Reopen();
  if (input.HasOverrun()) {
    m_end = ScanEnd::EndOfData;
  } else if (marker == Marker::Eoi) {
    m_end = ScanEnd::EndOfImage;
  } else if (marker == Marker::Dnl) {
    mar_parse_dnl(input);
  } else if (IsRestartDue() && marker == m_nextRestart) {
    m_mcusSinceRestart = 0;
    m_nextRestart = RestartAfter(marker);
    m_mcuDecoder->ResetPredictors();
  }
}

// Finds the height behind a last byte that is not padded with one-bits, and so might still have held data.
void CJPEGDecodeTransform::checkForDNLMarker(CByteReader input) {
  RK_TRACE(trace);
  if (!m_data.IsInLastByte() || input.Byte() != kMarkerPrefix || Marker{input.Byte()} != Marker::Dnl) return;

  if (const uint16_t height = ReadWordSegment(input).value_or(0)) {
    m_traits.lNumRows = height;
    trace.Detail(1, L"%s Should be using DNL height %d",
                 L"RkImagePipeline::CJPEGDecodeTransform::checkForDNLMarker", height);
  }
}

}  // namespace RkImagePipeline
