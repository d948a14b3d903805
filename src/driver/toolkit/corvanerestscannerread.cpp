// The lines of a page, on their way into the host's buffer.

#include <algorithm>
#include <cstring>

#include "driver/toolkit/corvanerestscanner.h"
#include "driver/toolkit/resterror.h"
#include "foundation/utils/scopeexit.h"

namespace {

constexpr BYTE kWhite = 0xFF;

// Moves lines that lie end to end to where the host's longer lines begin, and fills each up with white.
void SpreadLines(BYTE* buffer, size_t lines, size_t deviceLength, size_t hostLength) {
  if (deviceLength == hostLength) return;
  while (lines-- > 0) {
    BYTE* const line = buffer + lines * hostLength;
    std::memmove(line, buffer + lines * deviceLength, deviceLength);
    std::fill(line + deviceLength, line + hostLength, kWhite);
  }
}

}  // namespace

// The caller gets no byte count here, so a short page shows only in the result and in the white
// rest of the buffer.
STDMETHODIMP CCorvaneRestScanner::ReadScan(ULONG session, BYTE* buffer, ULONG bytes, ULONG* error) {
  return Frame(session, error, {buffer}).Run([&](CToolkitCall&) {
    ULONG bytesRead = 0;
    return ReadScanEx(session, buffer, bytes, &bytesRead, error);
  });
}

STDMETHODIMP CCorvaneRestScanner::ReadScanEx(ULONG session, BYTE* buffer, ULONG bytes, ULONG* bytesRead,
                                             ULONG* error) {
  // Set before the frame's checks, so that a refused call also reports no bytes.
  if (bytesRead) *bytesRead = 0;
  return Frame(session, error, {buffer, bytesRead}).WithLock([&](CToolkitCall& call) {
    const uint32_t hostLength = call.State().m_BufferInfo.dwBytesPerLine;
    const uint32_t deviceLength = m_dwDeviceBytesPerLine;
    // The test for 0 must stand first, as it guards the division.
    if (hostLength == 0 || bytes % hostLength != 0) {
      return call.Refuse(CERR_INVALID_PARAMETER, L"%s mismatch scan lines", call.Name());
    }

    // Runs on each return below, after ReadLines has set the count. A failed read therefore leaves
    // a wholly white buffer, and a full one has nothing left to fill.
    const RkUtils::ScopeExit whiten([&] { std::fill(buffer + *bytesRead, buffer + bytes, kWhite); });
    if (!m_bPageOpen) return call.Fail(MapRestError(*m_pLog, RkDeviceModel::E_SCAN_INVALID_STATE));
    if (deviceLength == 0 || deviceLength > hostLength) {
      return call.Refuse(CERR_INVALID_PARAMETER, L"Error: BytesPerLine mismatch Src=%d > Dest=%d",
                         deviceLength, hostLength);
    }
    return ReadLines(call, {buffer, bytes}, *bytesRead);
  });
}

HRESULT CCorvaneRestScanner::ReadLines(CToolkitCall& call, std::span<BYTE> buffer, ULONG& bytesRead) {
  const uint32_t hostLength = call.State().m_BufferInfo.dwBytesPerLine;
  const size_t deviceLength = m_dwDeviceBytesPerLine;
  const uint32_t linesAsked = buffer.size() / hostLength;
  // m_dwLinesRead must not exceed m_dwPageLines, or the unsigned difference wraps. With 3300 page
  // lines, 3200 read and 200 asked for, 100 remain, and the shortfall then ends the page.
  uint32_t lines = m_bAdfScan ? std::min(linesAsked, m_dwPageLines - m_dwLinesRead) : linesAsked;

  HRESULT hr = S_OK;
  if (m_BackSide) {
    // Back side lines are laid down at the device's length, as the device itself delivers them, so
    // SpreadLines serves both.
    for (uint32_t i = 0; i < lines; ++i) m_BackSide->CopyLine(m_dwLinesRead + i, &buffer[i * deviceLength]);
  } else {
    hr = ReadDeviceLines(call, buffer.data(), lines);
    if (FAILED(hr)) return hr;
  }
  SpreadLines(buffer.data(), lines, deviceLength, hostLength);
  m_dwLinesRead += lines;
  bytesRead = lines * hostLength;

  const bool pageEnded = hr == S_FALSE || lines < linesAsked;
  // The last lines of a feeder page arrive together with the end-of-page error, so `bytesRead`
  // holds good despite it.
  return m_bAdfScan && pageEnded ? call.Fail(CERR_SCANNER_END_OF_PAGE) : hr;
}

// `lines` is how many are wanted, and afterwards how many came.
HRESULT CCorvaneRestScanner::ReadDeviceLines(CToolkitCall& call, BYTE* buffer, uint32_t& lines) {
  const uint32_t deviceLength = m_dwDeviceBytesPerLine;
  call.Log(L"Starting m_pRestScan->ReadScan bytesRequesting=%d", lines * deviceLength);
  uint32_t bytes = 0;
  const HRESULT hr = m_pRestScan->ReadScan(buffer, lines * deviceLength, &bytes);
  call.Log(L"Finished m_pRestScan->ReadScan bytesRead=%d hr=0x%08X", bytes, hr);

  // Tested before the result, so that a read which fails during a cancel is reported as the
  // cancel.
  if (m_bCancelReceived) return call.Refuse(CERR_CANCEL_PRESSED, L"A cancel has been received - from user");
  if (FAILED(hr)) return call.Fail(MapRestError(*m_pLog, hr));
  if (hr == S_FALSE || bytes == 0) call.Log(L"End of ScanData to Read");
  // The division drops a line that came only in part.
  lines = bytes / deviceLength;
  return hr;
}
