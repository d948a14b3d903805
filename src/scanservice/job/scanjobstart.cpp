/*
 * Gets a page announced by the device so that ReadScan can fetch its data. StartScan either checks
 * the scanner, posts the settings and creates a device job, or, while a feeder job is in progress,
 * just waits for that job's next page. Both ways end in GetPreScanPageInfo, which hands a page to
 * AcceptPage or turns its absence into an error that tells an empty feeder from a fault or a
 * cancelled job. Failures pass back through StartScan, which gives up the device job, so the
 * helpers return without cleaning up.
 */
#include "devicemodel/helpers/fwjobshelper.h"
#include "devicemodel/helpers/xmldocumentsender.h"
#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/job/scanjob.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

constexpr wchar_t kScanJobsUri[] = L"/Scan/Jobs";
constexpr wchar_t kStartNextPage[] = L"CScanJob::StartNextPage";

// Neither running nor over: the job may still go either way.
bool IsStalled(FWJobState state) {
  return state != FWJobState::Processing && state != FWJobState::Canceled && state != FWJobState::Completed;
}

}  // namespace

HRESULT CScanJob::StartScan() {
  RK_TRACE(trace);
  // The transfer of a page that was never stopped would pass for the data of the next.
  if (m_bufferedHttpTransactionStarted) EndTransfer(StopMode::CancelUnreadData);

  HRESULT hr;
  try {
    hr = IsADFScanJobInProgress() ? StartNextPage() : StartFirstPage();
  } catch (...) {
    hr = trace.ReturnCaught();
  }
  // A thrown exception has become a failure by now and is cleaned up as well. The cancel comes
  // first, because m_wsJobUrl, which names the job, is empty once there is none.
  if (FAILED(hr)) {
    CancelFWJob();
    ResetJob();
  }
  return trace.Return(hr);
}

HRESULT CScanJob::StartFirstPage() {
  RK_TRACE(trace);
  m_ulPageNumber = m_ulSide = m_ulSidesDelivered = 0;
  if (!m_pIXmlDocumentFactory || !m_pScanDataAdaptor) {
    return trace.Fail(E_FAIL,
                      L"CScanJob:: StartFirstPage: m_pIXmlDocumentFactory or m_pScanDataAdaptor == NULL");
  }

  HRESULT hr = CheckScannerState();
  if (FAILED(hr)) return trace.Fail(hr, L"CScanJob::StartFirstPage: CheckScannerState failed 0x%08x", hr);
  if (UsesFeeder()) RK_RETURN_IF_FAILED(trace, CheckFeeder());
  RK_RETURN_IF_FAILED(trace, CreateFWJob());

  hr = GetPreScanPageInfo();
  // A cancel from the PC outranks whatever the wait returned, even a page. Failing here makes
  // StartScan cancel the job that was just created.
  if (m_bPCCancel) {
    return trace.Fail(E_SCAN_CANCELLED_HOST, L"CScanJob::StartFirstPage: PC cancel occured; cancel fw job");
  }
  return trace.Return(hr);
}

HRESULT CScanJob::StartNextPage() {
  RK_TRACE(trace);
  const HRESULT hr = GetPreScanPageInfo();
  // Unlike on the first page, a job that the device has cancelled keeps E_SCAN_CANCELLED even if
  // the PC has cancelled too.
  if (m_bPCCancel && hr != E_SCAN_CANCELLED) {
    return trace.Fail(E_SCAN_CANCELLED_HOST, L"%s: PC cancel occured; cancel fw job", kStartNextPage);
  }
  return trace.Return(hr);
}

HRESULT CScanJob::CreateFWJob() {
  RK_TRACE(trace);
  RefPtr<IXmlDocument> settings;
  HRESULT hr =
      m_pScanDataAdaptor->GetScanSettingsPayload(m_pIXmlDocumentFactory.get(), m_settings, settings.put());
  if (FAILED(hr)) {
    return trace.Fail(hr, L"CScanJob::StartFirstPage: GetScanSettingsPayload failed 0x%08x", hr);
  }

  ExchangeReadTimeout(kPostReadTimeoutMs);
  const auto sender = MakeRef<CXmlDocumentSender>();
  hr = sender->Initialize(m_pIHTTPClient.get());
  if (FAILED(hr)) {
    return trace.Fail(hr, L"CScanJob::StartFirstPage: CXmlDocumentSender::Initialize() failed with %ld", hr);
  }
  // The last chance to stop without a job on the device; after the post, a cancel has to end one
  // there.
  if (m_bPCCancel) {
    return trace.Fail(E_SCAN_CANCELLED_HOST,
                      L"CScanJob::StartFirstPage: user has cancelled so don't post scan settings");
  }

  std::wstring location;
  RK_RETURN_IF_FAILED(trace, PostScanSettings(*sender, settings.get(), location));
  if (location.empty()) {
    return trace.Fail(E_FAIL, L"CScanJob::StartFirstPage: wsCreatedUri.length () <= 0  HR = 0x%08x", E_FAIL);
  }
  if (FAILED(StripJobUri(location))) trace.Warning(L"CScanJob::StartFirstPage: Bad format in JobURI");
  m_wsJobUrl = std::move(location);
  return S_OK;
}

HRESULT CScanJob::PostScanSettings(IXmlDocumentSender& sender, IXmlDocument* settings,
                                   std::wstring& location) {
  RK_TRACE(trace);
  const auto post = [&] {
    std::wstring entityTag;
    RkIOStack::HTTPHeaderMap headers;
    return sender.PostDocument(settings, kScanJobsUri, entityTag, location, headers, nullptr);
  };
  const HRESULT hr = post();
  if (SUCCEEDED(hr) || !RkIOStack::IsHTTPStatusResult(hr)) return trace.Return(hr);

  // Only a server error and an unavailable service lead to reposts; refusal is the answer if those
  // fail as well.
  HRESULT refusal = E_SCAN_UNSPECIFIED_ERROR;
  switch (RkIOStack::HTTPStatusOf(hr)) {
    case RkIOStack::HTTPStatus::kServerError: break;
    case RkIOStack::HTTPStatus::kServiceUnavailable:
      refusal = E_SCAN_BUSY;
      // The logged call also changes the timeout: the reposts below run with 60000 ms instead of
      // 30000.
      trace.Info(L"CScanJob::StartFirstPage: read timeout was %ld", ExchangeReadTimeout(m_ulReadTimeout));
      break;
    case RkIOStack::HTTPStatus::kConflict: return trace.Return(E_SCAN_CONFLICT);
    default: return trace.Return(refusal);
  }

  // With a pause of 500 ms before each post, the 5000 ms window has room for about ten. Their
  // failures are not told apart: after a first answer of unavailable, a conflict on a repost still
  // ends in E_SCAN_BUSY unless a later one succeeds.
  for (const RkUtils::CDeadlineTimer window(kRepostWindowMs); !window.IsExpired();) {
    Sleep(kPollIntervalMs);
    if (m_bPCCancel) {
      return trace.Fail(E_SCAN_CANCELLED_HOST, L"%s: m_bPCCancel is true so HR=E_SCAN_CANCELLED_HOST",
                        L"CScanJob::StartFirstPage");
    }
    if (SUCCEEDED(post())) return S_OK;
  }
  return trace.Return(refusal);
}

// Waits for the device to announce a page.
HRESULT CScanJob::GetPreScanPageInfo() {
  RK_TRACE(trace);
  FWJobState jobState;
  PreScanPageInfo page;
  HRESULT hr = m_pScanDataAdaptor->GetPreScanInfo(m_wsJobUrl, jobState, page);
  // Asks again while nothing is announced or the job is stalled. Any other failure ends the wait,
  // as does a job that runs or is over.
  for (const RkUtils::CDeadlineTimer deadline(kPreScanWaitMs); MayKeepWaiting(deadline);) {
    if (hr == E_SM_INFORMATIONNOTSUPPLIED) {
      Sleep(kPollIntervalMs);
    } else if (FAILED(hr) || !IsStalled(jobState)) {
      break;
    }
    hr = m_pScanDataAdaptor->GetPreScanInfo(m_wsJobUrl, jobState, page);
  }

  if (FAILED(hr)) {
    trace.Error(L"CScanJob:: GetPreScanPageInfo: GetPreScanInfo failed, hr =  %08x %d", hr, hr);
    if (IsADFScanJobInProgress()) return trace.Return(ExplainMissingPage(hr));
    return trace.Return(E_FAIL);
  }
  if (IsStalled(jobState)) return trace.Return(ExplainStalledJob());
  if (jobState == FWJobState::Canceled) return trace.Return(E_SCAN_CANCELLED);
  if (jobState == FWJobState::Completed) {
    return trace.Return(IsADFScanJobInProgress() ? ExplainMissingPage(E_SCAN_INVALID_STATE)
                                                 : E_SCAN_INVALID_STATE);
  }

  // Only a job in the Processing state gets this far.
  AcceptPage(page);
  return S_OK;
}

// A next page that does not come is how a device says that the feeder has run out. That is believed only of
// a job that could be read, on a scanner that shows no fault: the host takes it for the end of the stack.
HRESULT CScanJob::ExplainMissingPage(HRESULT result) {
  RK_TRACE(trace);
  if (result != E_SM_INFORMATIONNOTSUPPLIED && result != E_SCAN_INVALID_STATE) return trace.Return(result);
  RK_RETURN_IF_FAILED(trace, CheckForFault());
  // With both sides scanned, an odd m_ulSide is a front: after side 3 the back of the second sheet
  // is still due, so an empty tray is not the end of the stack. After side 4 it may be.
  if (OwesBackSide() || (result == E_SCAN_INVALID_STATE && WasCutOffWithPaperLeft())) {
    return trace.Return(E_SCAN_CANCELLED);
  }
  return trace.Fail(E_SCAN_ADF_EMPTY, L"%s: OVERRIDE HR 0x%08x to E_SCAN_ADF_EMPTY!!", kStartNextPage,
                    result);
}

// Tells of a fault that was cleared before the scanner was asked about it.
bool CScanJob::WasCutOffWithPaperLeft() {
  RK_TRACE(trace);
  FWJobState jobState;
  PostScanPageInfo page;
  m_pScanDataAdaptor->GetPostScanInfo(m_wsJobUrl, jobState, page);
  return page.PageState == PageState::CanceledByDevice && CheckFeeder() == S_OK;
}

void CScanJob::AcceptPage(const PreScanPageInfo& page) {
  m_ulPageNumber = page.PageNumber;
  // Counting from the delivered sides keeps a repeated announcement in place: with 2 delivered the
  // page is side 3 however often it is announced, and the next becomes 4 only after
  // StartScanTransaction has asked for side 3.
  m_ulSide = m_ulSidesDelivered + 1;
  m_ePageState = page.PageState;
  m_wstrBinaryUrl = page.BinaryURL;
  m_ulImageWidth = page.BufferInfo.ImageWidth;
  m_ulImageHeight = page.BufferInfo.ImageHeight;
  m_ulBytesPerLine = page.BufferInfo.BytesPerLine;
  m_bCooked = page.BufferInfo.Cooked;
  m_hrLastRead = S_OK;
  m_lTotalBytesRead = 0;
}

}  // namespace RkDeviceModel
