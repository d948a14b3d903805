#include <algorithm>

#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "iostack/httperrors.h"
#include "scanservice/job/scanjob.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

HRESULT CScanJob::ReadScan(BYTE* buffer, uint32_t bytesRequested, uint32_t* bytesRead) {
  RK_TRACE_ARGS(trace, L"Requested %d m_ePageState %d", bytesRequested, m_ePageState);
  if (!buffer || !bytesRead) return trace.Return(E_POINTER);

  try {
    const DWORD start = GetTickCount();
    const HRESULT hr = StartScanTransaction();
    if (hr == E_SCAN_CANCELLED) return trace.Fail(hr, L"CScanJob::ReadScan: the scan was cancelled");
    if (FAILED(hr)) {
      const HRESULT failure = RuleOutEmptyFeeder(hr);
      if (!m_bufferedHttpTransactionStarted) {
        CancelFWJob();
        ResetJob();
      }
      return trace.Fail(failure, L"CScanJob::ReadScan: StartScanTransaction failed 0x%08x", hr);
    }

    if (const DWORD waited = GetTickCount() - start) {
      trace.Info(L"CScanJob::ReadScan: waited %ld seconds (%ld ms) for the page", (waited + 500) / 1000,
                 waited);
    }
    return trace.Return(CopyPageData(buffer, bytesRequested, *bytesRead));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

// Asks for the page's data, unless that has been done already.
HRESULT CScanJob::StartScanTransaction() {
  RK_TRACE(trace);
  using RkIOStack::CBufferedHTTPTransaction;
  if (m_wsJobUrl.empty()) {
    return trace.Fail(E_SCAN_INVALID_STATE, L"%s: Scan job not open. E_SCAN_INVALID_STATE.",
                      L"CScanJob::StartScanTransaction");
  }
  uint32_t rounds = 0;
  if (m_ePageState != PageState::ReadyToUpload) RK_RETURN_IF_FAILED(trace, WaitUntilReadyToUpload(rounds));
  if (m_bufferedHttpTransactionStarted) return S_OK;

  trace.Info(L"StartScanTransaction: rounds %ld RingBufferSize %ld BytesPerLine %ld ImageHeight %ld", rounds,
             CBufferedHTTPTransaction::kBufferSize, m_ulBytesPerLine, m_ulImageHeight);
  m_bufferedHttpTransaction = std::make_unique<CBufferedHTTPTransaction>();
  HRESULT hr = m_bufferedHttpTransaction->Initialize(Connection());
  if (FAILED(hr)) {
    return trace.Fail(
        hr, L"CScanJob:: StartScanTransaction: bufferedHttpTransaction.Initialize( failed, hr = %d", hr);
  }

  trace.Info(L"StartScanTransaction: original timeout %ld", ExchangeReadTimeout(m_ulReadTimeout));
  m_navigateParams.SetURI(m_wstrBinaryUrl);
  hr = m_bufferedHttpTransaction->StartTransaction(&m_navigateParams);
  if (FAILED(hr)) {
    return trace.Fail(
        hr, L"CScanJob:: StartScanTransaction: bufferedHttpTransaction.StartTransaction( failed, hr = %d",
        hr);
  }

  m_bufferedHttpTransactionStarted = true;
  m_ulSidesDelivered = m_ulSide;
  m_hrLastRead = S_OK;
  m_lTotalBytesRead = 0;
  return S_OK;
}

// There is no deadline, because a lamp may take any time to warm up; a cancel ends the wait.
HRESULT CScanJob::WaitUntilReadyToUpload(uint32_t& rounds) {
  RK_TRACE(trace);
  while (!m_bPCCancel) {
    FWJobState jobState;
    PageState pageState;
    const HRESULT hr = m_pScanDataAdaptor->GetJobAndPageState(m_wsJobUrl, jobState, pageState);
    ++rounds;
    if (FAILED(hr)) {
      trace.Error(L"StartScanTransaction: GetJobAndPageState failed 0x%08x", hr);
      // An empty feeder explains a page that is no longer announced, but not a job that cannot be read.
      const HRESULT cause = CheckPageCancelForErrors();
      return trace.Return(cause == E_SCAN_ADF_EMPTY && hr != E_SM_INFORMATIONNOTSUPPLIED ? hr : cause);
    }
    if (jobState == FWJobState::Canceled) {
      const HRESULT cause = CheckPageCancelForErrors();
      if (cause == E_SCAN_CANCELLED || cause == E_SCAN_ADF_EMPTY) {
        return trace.Fail(E_SCAN_CANCELLED,
                          L"StartScanTransaction: Job Cancel %ld AND state is either E_SCAN_CANCELLED or "
                          L"E_SCAN_ADF_EMPTY, cancel!",
                          rounds);
      }
    }

    m_ePageState = pageState;
    switch (pageState) {
      case PageState::ReadyToUpload: return S_OK;
      case PageState::PreparingScan: trace.Info(L"StartScanTransaction: PreparingScan %ld", rounds); break;
      case PageState::CanceledByClient: return trace.Return(E_SCAN_CANCELLED_HOST);
      case PageState::CanceledByDevice: return trace.Return(CheckPageCancelForErrors());
      case PageState::Uploading: return trace.Return(E_SCAN_BUSY);
      default: return trace.Return(E_SCAN_INVALID_STATE);
    }
  }
  return trace.Fail(E_SCAN_CANCELLED_HOST, L"StartScanTransaction: PC Job Cancel %ld", rounds);
}

HRESULT CScanJob::CopyPageData(BYTE* buffer, uint32_t bytesRequested, uint32_t& bytesRead) {
  RK_TRACE(trace);
  const DWORD start = GetTickCount();
  HRESULT hr = S_OK;
  bytesRead = 0;
  while (hr == S_OK && bytesRead < bytesRequested) {
    ULONG count = 0;
    hr = m_hrLastRead =
        m_bufferedHttpTransaction->ReadData(buffer + bytesRead, bytesRequested - bytesRead, &count);
    if (SUCCEEDED(hr)) bytesRead += count;
  }
  m_lTotalBytesRead += bytesRead;

  if (hr == S_FALSE) {
    trace.Info(L"CScanJob::ReadScan: HR==S_FALSE Requested %d, ReadSoFar %d ", bytesRequested, bytesRead);
    hr = CheckEndOfPage();
  }
  trace.Info(L"CScanJob::ReadScan: reading took %ld ms", GetTickCount() - start);
  trace.Info(L"CScanJob::ReadScan: (exit) Requested %d, Read %d Total Bytes Read %d", bytesRequested,
             bytesRead, uint32_t(m_lTotalBytesRead));
  return trace.Return(hr);
}

// A device that gives up on a page ends its data like that of a whole one. S_FALSE unless it says that it has
// done so; when it says nothing, StopScan fails.
HRESULT CScanJob::CheckEndOfPage() {
  RK_TRACE(trace);
  FWJobState jobState;
  PostScanPageInfo page;
  HRESULT hr = ReadPostScanPage(jobState, page);
  if (hr == S_OK && page.PageState == PageState::UploadCompleted) {
    RK_RETURN_IF_FAILED(trace, CheckAllDataArrived(page));
    return trace.Return(S_FALSE);
  }

  // Once the page is known to be cancelled there is no asking again: a running job would answer for its next.
  PageState pageState = page.PageState;
  for (const RkUtils::CDeadlineTimer deadline(kPostScanWaitMs); !IsCancelled(pageState);) {
    hr = m_pScanDataAdaptor->GetJobAndPageState(m_wsJobUrl, jobState, pageState);
    if (FAILED(hr)) trace.Error(L"CScanJob::ReadScan: GetJobAndPageState() returned 0x%08x ", hr);
    if (hr != E_SM_INFORMATIONNOTSUPPLIED || deadline.IsExpired()) break;
    Sleep(kPollIntervalMs);
  }
  if (pageState == PageState::CanceledByClient) return trace.Return(E_SCAN_CANCELLED_HOST);
  const bool jobWasCutOff = jobState == FWJobState::Canceled && pageState != PageState::UploadCompleted;
  if (pageState != PageState::CanceledByDevice && !jobWasCutOff) return trace.Return(S_FALSE);

  // An empty feeder is no reason to cancel a page that was in it already.
  hr = CheckPageCancelForErrors();
  return trace.Return(hr == E_SCAN_ADF_EMPTY ? E_SCAN_CANCELLED : hr);
}

// The device's word on an earlier page stays in the job document until it has finished with this one, and
// must not vouch for it.
HRESULT CScanJob::ReadPostScanPage(FWJobState& jobState, PostScanPageInfo& page) {
  RK_TRACE(trace);
  const HRESULT hr = m_pScanDataAdaptor->GetPostScanInfo(m_wsJobUrl, jobState, page);
  const bool isEarlierPage = page.PageNumber != 0 && page.PageNumber < m_ulPageNumber;
  if (FAILED(hr) || !WasPageRead() || !isEarlierPage) return trace.Return(hr);

  PreScanPageInfo announced;
  m_pScanDataAdaptor->GetPreScanInfo(m_wsJobUrl, jobState, announced);
  if (announced.PageNumber != m_ulPageNumber) {
    return trace.Return(m_pScanDataAdaptor->GetPostScanInfo(m_wsJobUrl, jobState, page));
  }
  page = {};
  return trace.Return(E_SM_INFORMATIONNOTSUPPLIED);
}

// A page that the device has sent whole may still have arrived in part: its transfer broke, or had no stated
// length and was ended by a pause. Compressed data that ends early is for its decoder to notice.
HRESULT CScanJob::CheckAllDataArrived(const PostScanPageInfo& page) const {
  RK_TRACE(trace);
  if (m_hrLastRead != S_FALSE) return trace.Return(m_hrLastRead);
  if (m_settings.Format != ScanFormat::Raw || m_ulBytesPerLine == 0) return S_OK;

  // Not every device counts its lines, but one that was begun is owed in any case.
  const uint64_t counted = page.PageNumber == m_ulPageNumber ? page.TotalLines : 0;
  const uint64_t begun = (m_lTotalBytesRead + m_ulBytesPerLine - 1) / m_ulBytesPerLine;
  const uint64_t sent = std::min<uint64_t>(std::max(counted, begun), m_ulImageHeight) * m_ulBytesPerLine;
  if (m_lTotalBytesRead >= sent) return S_OK;
  return trace.Fail(Error_IO_Read_Fail, L"CScanJob: only %I64u of the page's %I64u bytes arrived",
                    m_lTotalBytesRead, sent);
}

}  // namespace RkDeviceModel
