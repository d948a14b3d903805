// The start and the end of a page.

#include "driver/toolkit/corvanerestscanner.h"
#include "driver/toolkit/resterror.h"
#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/scopeexit.h"

using namespace RkDeviceModel;

namespace {

// Opens a page on the device and closes it again. StartScan checks the area, obtains the scan job
// and starts it through StartPage; a back side is then received whole into m_BackSide before
// StartScan returns. EndPage is the common way out, used by StopScan, by a failed back side, and
// by StartScan when the previous page was left open. m_bPageOpen records whether there is a page
// to end, and m_bCancelReceived carries a cancel in from the host's event call.
constexpr uint32_t kBackSideChunkLines = 128;

// As long as the connection waits for page data.
constexpr DWORD kBackSideSilenceMs = 60000;
constexpr DWORD kNoDataPauseMs = 100;

LineFormat LineFormatOf(IScanJob& job, uint32_t bytesPerLine, const ScanGeometry& area) {
  ColorSpace colorSpace{};
  uint32_t pixels = 0;
  // The results are not checked, so a width that is not delivered stays 0 and the requested area's
  // width is used instead.
  job.get_ColorSpace(&colorSpace);
  job.get_ImageWidth(&pixels);
  return {.bytesPerLine = bytesPerLine,
          .pixels = pixels > 0 ? pixels : area.pixelWidth,
          .bitsPerPixel = colorSpace == ColorSpace::K      ? 1u
                          : colorSpace == ColorSpace::Gray ? 8u
                                                           : 24u};
}

}  // namespace

STDMETHODIMP CCorvaneRestScanner::StartScan(ULONG session, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    if (m_bPageOpen) EndPage(false);
    // Cleared for each page; otherwise a cancel of the previous one would end this one too.
    m_bCancelReceived = false;

    const SCANNER_PARAMETERS& parameters = call.State().m_ScanParams;
    const auto area = MeasureArea(parameters);
    if (!area) return call.Refuse(CERR_INVALID_PARAMETER, L"%s bad scan area", call.Name());
    // Set before StartPage, which reads it to decide whether to send the feeder options.
    m_bAdfScan = parameters.wScanMethod == C_METHOD_ADF;

    RefPtr<IScanJob> job;
    if (FAILED(m_pRestScan->GetScanJob(job))) {
      return call.Refuse(CERR_UNKNOWN, L"StartScan - pIScanJob is null - return E_FAIL");
    }
    // Gives the job back if the page does not start. Once it has started, EndPage does the
    // releasing; without the Dismiss the job would be gone before the host reads its data.
    RkUtils::ScopeExit release([&] { m_pRestScan->ReleaseScanJob(); });
    if (const HRESULT hr = StartPage(call, *job, *area); FAILED(hr)) return hr;
    release.Dismiss();
    // Must precede BufferBackSide, whose failure path runs EndPage and clears the flag again. Set
    // afterwards, it would mark an ended page as open.
    m_bPageOpen = true;

    return job->IsBackSide() ? BufferBackSide(call, *job, *area) : S_OK;
  });
}

HRESULT CCorvaneRestScanner::StartPage(CToolkitCall& call, IScanJob& job, const ScanGeometry& area) {
  const SessionState& state = call.State();
  call.Log(L"StartScan - Params: w=%d h=%d", state.m_ScanParams.dwWidth, state.m_ScanParams.dwLength);
  if (const HRESULT hr = SendRestParams(job, state, area); FAILED(hr)) {
    call.Log(L"StartScan - Failed SendRestParams - return hr=0x%08X", hr);
    return call.Fail(CERR_UNKNOWN, hr);
  }
  if (m_bAdfScan) {
    job.set_AdfOptions(state.m_bDuplex, m_bSinglePage);
    call.Log(L"StartScan: pIScanJob->set_AdfOptions duplex=%d singlepage=%d", state.m_bDuplex, m_bSinglePage);
  }

  HRESULT hr = m_pRestScan->StartScan();
  // S_FALSE counts as success for FAILED, so a cancelled start has to be turned into an error
  // first.
  if (hr == S_FALSE) hr = E_SCAN_CANCELLED;
  if (FAILED(hr)) return call.Fail(MapRestError(*m_pLog, hr), hr);

  m_dwPageLines = area.feederLines;
  m_dwLinesRead = 0;
  return job.get_BytesPerLine(&m_dwDeviceBytesPerLine);
}

// A failure ends the page.
HRESULT CCorvaneRestScanner::BufferBackSide(CToolkitCall& call, IScanJob& job, const ScanGeometry& area) {
  // Covers each return before the Dismiss at the end, so no failure leaves a page open or a
  // half-filled buffer behind.
  RkUtils::ScopeExit abandon([&] {
    call.Log(L"Duplex page failed scan, releasing scan job.");
    EndPage(false);
  });

  const SessionState& state = call.State();
  // ReceiveBackSide divides by this value.
  if (m_dwDeviceBytesPerLine == 0) return call.Refuse(CERR_UNKNOWN, L"Error: BytesPerLine is 0");
  try {
    // Sized for the feeder's maximum height, not the requested one, because the sheet arrives to
    // its end and is cropped only afterwards.
    m_BackSide.emplace(LineFormatOf(job, m_dwDeviceBytesPerLine, area),
                       UnitsToPixels(state.m_AdfCaps.dwMaximumHeight, state.m_ScanParams.wYResolution));
  } catch (const std::bad_alloc&) {
    return call.Refuse(CERR_OUT_OF_MEMORY, L"memory allocation failure for backside pages");
  }
  if (const HRESULT hr = ReceiveBackSide(call, *m_BackSide); FAILED(hr)) return hr;

  call.Log(L"Backside lines = %d", m_BackSide->ReceivedLines());
  // Replaces the line count from StartPage with what is left after the crop.
  m_dwPageLines = m_BackSide->Crop(area.topLine, area.pixelHeight);
  abandon.Dismiss();
  return S_OK;
}

HRESULT CCorvaneRestScanner::ReceiveBackSide(CToolkitCall& call, CBackSide& page) {
  const uint32_t bytesPerLine = m_dwDeviceBytesPerLine;
  RkUtils::CDeadlineTimer silence(kBackSideSilenceMs);
  for (;;) {
    const std::span<BYTE> room = page.Room(kBackSideChunkLines);
    // A full buffer ends the page as a success, even if the engine has not reported the end.
    if (room.empty()) return S_OK;

    call.Log(L"Starting duplex m_pRestScan->ReadScan lines =%d, bytes=%d", room.size() / bytesPerLine,
             room.size());
    uint32_t bytes = 0;
    const HRESULT hr = m_pRestScan->ReadScan(room.data(), room.size(), &bytes);
    call.Log(L" .. Done, result hr=0x%08X, bytesRead=%d (%d lines), tick=%d", hr, bytes, bytes / bytesPerLine,
             GetTickCount());
    // Looked at before the read's result, so a read broken off by a cancel is reported as a cancel
    // and not as a device error.
    if (m_bCancelReceived) return call.Refuse(CERR_CANCEL_PRESSED, L"A cancel has been received");
    if (FAILED(hr)) return call.Fail(MapRestError(*m_pLog, hr));

    // Comes before the end test because the last read may bring data along with S_FALSE.
    page.Received(bytes);
    if (hr == S_FALSE || m_pRestScan->IsImageComplete()) {
      call.Log(L"Duplex: End of ScanData to Read (ReadScan returns S_FALSE)");
      return S_OK;
    }
    // Only unbroken silence counts: data at 59 seconds starts a new 60 seconds. Empty reads pause
    // for 100 ms so that the loop does not spin.
    if (bytes > 0) {
      silence = RkUtils::CDeadlineTimer(kBackSideSilenceMs);
    } else if (silence.IsExpired()) {
      return call.Refuse(CERR_UNKNOWN, L"Duplex: the device has stopped sending");
    } else {
      Sleep(kNoDataPauseMs);
    }
  }
}

STDMETHODIMP CCorvaneRestScanner::StopScan(ULONG session, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    SessionState& state = call.State();
    if (state.m_ScanParams.wScanMethod == C_METHOD_ADF) {
      call.Log(L"ADF stack: duplicate=%d", state.m_wAdfPagesLeft);
      // The test keeps the count from going below 0 when a stack holds more sheets than the stated
      // capacity.
      if (state.m_wAdfPagesLeft > 0) --state.m_wAdfPagesLeft;
    }

    // The device may still be sending when the host has all it asked for: a duplex sheet is scanned to its
    // end. Cutting that off would cancel the rest of the stack.
    const bool hostHasPage = m_BackSide || m_dwLinesRead >= state.m_BufferInfo.dwPixelHeight;
    // Worked out before EndPage, which discards m_BackSide. With 1200 of 3300 lines read there is
    // no wait; with all 3300 there is, unless a cancel came in.
    const bool waitForFlush = hostHasPage && !m_bCancelReceived;
    const HRESULT hr = m_bPageOpen ? EndPage(waitForFlush) : S_OK;

    // Reported only after EndPage, so a cancelled page gives back its job too.
    if (m_bCancelReceived) return call.Refuse(CERR_CANCEL_PRESSED, L"A cancel has been received - from user");
    return FAILED(hr) ? call.Fail(MapRestError(*m_pLog, hr)) : hr;
  });
}

HRESULT CCorvaneRestScanner::EndPage(bool waitForFlush) {
  // Runs on leaving, so the job is released only after the engine's StopScan has returned.
  const RkUtils::ScopeExit release([&] { m_pRestScan->ReleaseScanJob(); });
  m_bPageOpen = false;
  m_BackSide.reset();

  bool cancelled = false;
  const HRESULT hr = m_pRestScan->StopScan(&cancelled, waitForFlush);
  m_pLog->Logf(L"Finished m_pRestScan->StopScan hr=0x%08X", hr);
  return hr;
}
