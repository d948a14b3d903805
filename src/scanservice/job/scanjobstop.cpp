#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/job/scanjob.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

HRESULT CScanJob::StopScan(bool* cancelled, bool waitForFlush) {
  RK_TRACE(trace);
  if (!cancelled) return trace.Return(E_POINTER);
  return trace.Return(
      StopScan(waitForFlush ? StopMode::FlushUnreadData : StopMode::CancelUnreadData, *cancelled));
}

void CScanJob::AbortScan() {
  RK_TRACE(trace);
  bool cancelled;
  if (FAILED(StopScan(StopMode::Abort, cancelled))) {
    trace.Error(L"%s: StopScan failed.", L"CScanJob::AbortScan");
  }
}

HRESULT CScanJob::StopScan(StopMode mode, bool& cancelled) noexcept {
  RK_TRACE_ARGS(trace, L"abort %d m_lTotalBytesRead %ld", mode == StopMode::Abort,
                uint32_t(m_lTotalBytesRead));
  cancelled = false;
  if (m_wsJobUrl.empty()) {
    trace.Info(L"%s: Scan job not open. Ignoring this call.", L"CScanJob::StopScan");
    return S_OK;
  }
  if (m_bufferedHttpTransactionStarted) {
    EndTransfer(mode);
  } else {
    trace.Info(L"CScanJob::StopScan: m_bufferedHttpTransactionStarted not started");
    // A first page that nobody fetches never ends, and would keep the scanner busy for good.
    if (m_ulSide == 1 && !WasPageRead()) CancelFWJob();
  }

  try {
    FWJobState jobState;
    const HRESULT hr = EvaluatePageEnd(jobState, cancelled);
    // Nobody comes back to a job that could not be read, or to a platen's whose page has failed, and while it
    // runs the scanner takes no other.
    const bool isRunning = jobState == FWJobState::Processing;
    const bool isGivenUp = mode == StopMode::Abort || (FAILED(hr) && !UsesFeeder());
    if (jobState == FWJobState::None || (isRunning && isGivenUp)) {
      CancelFWJob();
      ResetJob();
    } else if (!isRunning || (SUCCEEDED(hr) && !MayHaveNextPage())) {
      ResetJob();
    }
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

// The channel is free for other requests only when the device has stopped sending the page: it must either
// be heard out or have its job cancelled.
void CScanJob::EndTransfer(StopMode mode) {
  RK_TRACE(trace);
  RkIOStack::CBufferedHTTPTransaction& transaction = *m_bufferedHttpTransaction;
  if (!HasTransferEnded()) {
    transaction.DiscardRemainder();
    trace.Info(L"CScanJob::StopScan: b_EndOfPage %d now set flush", transaction.IsComplete());
    if (mode != StopMode::FlushUnreadData) CancelFWJob();
    // The read time-out bounds this wait.
    while (mode == StopMode::FlushUnreadData && !transaction.IsComplete()) {
      trace.Info(L"CScanJob::StopScan: waiting until remainder flush is complete");
      transaction.WaitUntilComplete(kPollIntervalMs);
    }
  }

  if (const HRESULT hr = transaction.CancelTransaction(); FAILED(hr)) {
    trace.Error(L"CScanJob:: StopScan: m_bufferedHttpTransaction.CancelTransaction failed hr = %d", hr);
  }
  m_bufferedHttpTransactionStarted = false;

  if (!Connection()) return trace.Error(L"CScanJob::StopScan: unable to set timeout");
  trace.Info(L"CScanJob::StopScan: m_ulReadTimeout %ld timeout %ld", m_ulReadTimeout,
             ExchangeReadTimeout(m_ulReadTimeout));
}

// Whether the device has sent all of the page.
bool CScanJob::HasTransferEnded() {
  RK_TRACE(trace);
  // What a read has seen counts for more than the worker's end, which lags behind the end of the data and
  // also follows a broken transfer.
  if (m_hrLastRead != S_OK) return m_hrLastRead == S_FALSE;

  const uint32_t expected = m_ulImageHeight * m_ulBytesPerLine;
  const auto read = uint32_t(m_lTotalBytesRead);
  bool endOfPage = m_bufferedHttpTransaction->IsComplete();
  trace.Info(L"CScanJob::StopScan: TotalBytesRequested %ld TotalBytesRead %ld b_EndOfPage %d", expected, read,
             endOfPage);
  if (!endOfPage && read == expected) {
    endOfPage = m_bufferedHttpTransaction->WaitUntilComplete(kPollIntervalMs);
    trace.Info(
        L"CScanJob::StopScan: DONE READING (slept): TotalBytesRequested %ld TotalBytesRead %ld b_EndOfPage "
        L"%d",
        expected, read, endOfPage);
  }
  return endOfPage;
}

HRESULT CScanJob::WaitForPostScanPage(FWJobState& jobState, PostScanPageInfo& page) {
  RK_TRACE(trace);
  HRESULT hr = ReadPostScanPage(jobState, page);
  const RkUtils::CDeadlineTimer deadline(kPostScanWaitMs);
  while (hr == E_SM_INFORMATIONNOTSUPPLIED && !deadline.IsExpired()) {
    trace.Info(L"CScanJob::StopScan: waiting for the PostScanPage, time left %lu", deadline.GetRemainingMs());
    Sleep(kPollIntervalMs);
    hr = ReadPostScanPage(jobState, page);
  }
  return trace.Return(hr);
}

HRESULT CScanJob::EvaluatePageEnd(FWJobState& jobState, bool& cancelled) {
  RK_TRACE(trace);
  PostScanPageInfo page;
  if (FAILED(WaitForPostScanPage(jobState, page))) {
    if (jobState != FWJobState::ProcessingError) return trace.Return(E_FAIL);
    trace.Error(L"CScanJob:: StopScan: JobState=FJS_ProcessingError, check scanner state");
    return trace.Return(RuleOutEmptyFeeder(ExplainStalledJob()));
  }
  if (jobState == FWJobState::Canceled) {
    cancelled = true;
    return trace.Return(E_SCAN_CANCELLED);
  }

  trace.Info(L"CScanJob::StopScan: PageState %d TotalLines %ld lines read %ld", page.PageState,
             page.TotalLines, m_ulBytesPerLine ? uint32_t(m_lTotalBytesRead / m_ulBytesPerLine) : 0);
  m_ePageState = page.PageState;
  cancelled = IsCancelled(m_ePageState);
  switch (m_ePageState) {
    case PageState::UploadCompleted: return trace.Return(CheckAllDataArrived(page));
    case PageState::CanceledByClient: return trace.Return(E_SCAN_CANCELLED_HOST);
    case PageState::CanceledByDevice: {
      // The device may be speaking of the next page by now, for which it found no paper.
      const HRESULT cause = CheckPageCancelForErrors();
      const bool isOfNextSheet = page.PageNumber > m_ulPageNumber && !OwesBackSide();
      return trace.Return(isOfNextSheet ? cause : RuleOutEmptyFeeder(cause));
    }
    default: return trace.Return(E_SCAN_INVALID_STATE);
  }
}

// False only for a running job that announces no further page and owes none.
bool CScanJob::MayHaveNextPage() {
  RK_TRACE(trace);
  // The back of a sheet may be announced only once the sheet has been turned.
  if (OwesBackSide()) return true;

  FWJobState jobState;
  PreScanPageInfo page;
  const HRESULT hr = m_pScanDataAdaptor->GetPreScanInfo(m_wsJobUrl, jobState, page);
  return hr != E_SM_INFORMATIONNOTSUPPLIED || jobState != FWJobState::Processing;
}

}  // namespace RkDeviceModel
