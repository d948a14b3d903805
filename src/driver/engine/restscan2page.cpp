// One page: its start, its data and its end.

#include "driver/engine/restscan2.h"
#include "driver/engine/stopwatch.h"

RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using namespace RkDeviceModel;

HRESULT CRestScan2::StartScan() {
  RK_TRACE(trace);
  if (m_bAdfJob && m_bFrontPanelCancel) {
    trace.Detail(
        1, L"StartScan: we are in an app ADF scan job and we detected a cancel in stopscan, report it now");
    return trace.Return(S_FALSE);
  }
  if (!m_pIScanJob) {
    trace.Detail(1, L"StartScan: m_pIScanJob == NULL");
    if (const HRESULT hr = CreateScanJob(); FAILED(hr)) {
      return trace.Fail(hr, L"%S: CreateScanJob failed", __func__);
    }
    trace.Detail(1, L"%S: CreateScanJob succeeded", __func__);
  }
  LogScanJobSettings();
  m_PageEnd.reset();

  const CStopwatch watch;
  HRESULT hr = m_pIScanJob->StartScan();
  trace.Detail(1,
               L"*TIME2A* CRestScan2::StartScan m_pIScanJob->StartScan took %ld seconds %ld  HR 0x%08X \r\n",
               watch.Seconds(), watch.Milliseconds(), hr);
  if (hr == E_SCAN_CANCELLED || hr == E_SCAN_CANCELLED_HOST) {
    return trace.Fail(S_FALSE, L"%S: StartScan returned E_SCAN_CANCELLED", __func__);
  }
  if (hr == E_SCAN_BUSY) trace.Error(L"%S: E_SCAN_BUSY", __func__);
  if (hr == E_SCAN_ADF_EMPTY) trace.Error(L"%S: E_SCAN_ADF_EMPTY", __func__);
  RK_RETURN_IF_FAILED(trace, hr);

  m_pIScanJob->get_Format(&m_eFormat);
  if (m_eFormat == ScanFormat::Jpeg) {
    trace.Detail(1, L"%S: JPEG - set up pipe  %d", __func__, m_eFormat);
    InputSource source{};
    m_pIScanJob->get_InputSourceType(&source);
    hr = SetUpImagePipeLine(source);
    if (FAILED(hr)) m_pIScanJob->AbortScan();
  } else {
    trace.Detail(1, L"%S: Raw - don't use pipe %d", __func__, m_eFormat);
    DeleteImagePipeLine();
  }
  trace.Detail(1, L"%S: hr=0x%X\n", __func__, hr);
  return trace.Return(hr);
}

HRESULT CRestScan2::ReadScan(BYTE* buffer, uint32_t bytes, uint32_t* bytesRead) {
  RK_TRACE_ARGS(trace, L"ulBytes  Requested= %d", bytes);
  NoteRead();
  *bytesRead = 0;
  if (bytes == 0) {
    trace.Detail(1, L"ReadScan: 0 bytes requested");
    return S_OK;
  }
  // A job made now would have no page to read, and nobody to release it.
  if (!m_pIScanJob) return trace.Fail(E_SCAN_INVALID_STATE, L"ReadScan: m_pIScanJob == NULL");

  const CStopwatch watch;
  HRESULT hr = m_pImagePipe ? UseImagePipeLine({buffer, bytes}, bytesRead)
                            : m_pIScanJob->ReadScan(buffer, bytes, bytesRead);
  if (hr == E_SCAN_CANCELLED_HOST) hr = E_SCAN_CANCELLED;

  if (hr == E_SCAN_CANCELLED) {
    trace.Error(L"ReadScan: m_pIScanJob->ReadScan returned E_SCAN_CANCELLED 0x%08X", hr);
  } else if (FAILED(hr)) {
    trace.Error(L"ReadScan: m_pIScanJob->ReadScan failed 0x%08X", hr);
  }
  if (m_pImagePipe) {
    trace.Detail(1, L"*TIME4A-J* CRestScan2::ReadScan: UseImagePipeLine JPEG took  %ld sec %ld\r\n",
                 watch.Seconds(), watch.Milliseconds());
  } else {
    trace.Detail(1, L"*TIME4A-R* CRestScan2::ReadScan: m_pIScanJob->ReadScan raw took %ld sec %ld\r\n",
                 watch.Seconds(), watch.Milliseconds());
  }
  return trace.Return(hr);
}

HRESULT CRestScan2::StopScan(bool* cancelled, bool waitForFlush) {
  RK_TRACE(trace);
  // The decoder can meet the end of the image before the transfer has met its own. That is no reason to
  // cancel the rest of the stack.
  waitForFlush = waitForFlush || IsImageComplete();
  Delete_pInBuffer();
  DeleteImagePipeLine();

  *cancelled = false;
  if (!m_pIScanJob) {
    trace.Detail(1, L"%S: m_pIScanJob == NULL.  No scan to stop.", __func__);
    return S_OK;
  }
  const HRESULT hr = StopJobPage(cancelled, waitForFlush);
  if (!m_pIScanJob->IsADFScanJobInProgress()) SetCancel(false);
  return trace.Return(hr);
}

// A JPEG page is stopped when its data ends, and again by the host. By then the device may be speaking of the
// next sheet, so its first answer stands.
HRESULT CRestScan2::StopJobPage(bool* cancelled, bool waitForFlush) {
  RK_TRACE(trace);
  if (m_PageEnd) {
    *cancelled = m_PageEnd->cancelled;
    return trace.Return(m_PageEnd->result);
  }

  const HRESULT hr = m_pIScanJob->StopScan(cancelled, waitForFlush);
  m_PageEnd = {hr, *cancelled};
  if (hr == E_SCAN_CANCELLED) {
    trace.Detail(1, L"%S: FP cancel detected, report back if StartScan is called.", __func__);
    m_bFrontPanelCancel = true;
  }
  return trace.Return(hr);
}

}  // namespace RkRestScan
