#include "scanservice/job/scanjob.h"

#include <new>

#include "devicemodel/helpers/fwjobshelper.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

constexpr uint32_t kScanJobType = 1;

}  // namespace

CScanJob::CScanJob() : IServiceJobImpl(L"VESK_ScanJob", kScanJobType) {}

CScanJob::~CScanJob() {
  RK_TRACE(trace);
  // Its worker may still be reading from the device.
  m_bufferedHttpTransaction.reset();
  if (!m_bSessionOpen) return;

  if (const HRESULT hr = m_pScanDataAdaptor->CloseSession(); FAILED(hr)) {
    trace.Error(L"CScanJob::CloseIOSession: failed to close IO session, HR=0x%08X", hr);
  }
}

HRESULT CScanJob::Initialize(IXmlDocumentFactory* documentFactory, IXmlDocumentCache* documentCache,
                             RkIOStack::IHTTPClient* httpClient) {
  RK_TRACE(trace);
  m_pIXmlDocumentFactory = documentFactory;
  m_pIXmlDocumentCache = documentCache;
  m_pIHTTPClient = httpClient;
  if (!documentCache) return S_OK;

  try {
    m_pScanDataAdaptor = MakeRef<CScanDataAdaptor>(documentCache, nullptr);
    HRESULT hr = m_pScanDataAdaptor->OpenSession(nullptr, 0);
    if (FAILED(hr)) {
      return trace.Fail(hr, L"CScanJob::StartScan: failed to open the IO session, HR=0x%08X", hr);
    }
    m_bSessionOpen = true;

    hr = m_pScanDataAdaptor->Initialize(nullptr);
    if (FAILED(hr)) trace.Error(L"CScanJob:: Initialize: Failed to initialize ScanDataAdaptor, hr = %d", hr);
    return trace.Return(hr);
  } catch (const std::bad_alloc&) {
    return trace.Fail(E_OUTOFMEMORY, L"CScanJob::Initialize: Failed to allocate CScanDataAdaptor");
  }
}

HRESULT CScanJob::Start(RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  // There is nothing to do, which the reporter passes on as done when it goes.
  const RkUtils::CProgressSteps steps(progress, 1);
  return S_OK;
}

HRESULT CScanJob::Terminate() {
  RK_TRACE(trace);
  return S_OK;
}

HRESULT CScanJob::GetBufferInfo(ScanBufferInfo*) {
  RK_TRACE(trace);
  return trace.Return(E_NOTIMPL);
}

HRESULT CScanJob::get_ImageWidth(uint32_t* pixels) {
  RK_TRACE(trace);
  *pixels = m_ulImageWidth;
  return S_OK;
}

HRESULT CScanJob::get_ImageHeight(uint32_t* lines) {
  RK_TRACE(trace);
  *lines = m_ulImageHeight;
  return S_OK;
}

HRESULT CScanJob::get_BytesPerLine(uint32_t* bytes) {
  RK_TRACE(trace);
  *bytes = m_ulBytesPerLine;
  return S_OK;
}

HRESULT CScanJob::get_CanCookData(bool* cooked) {
  RK_TRACE(trace);
  *cooked = m_bCooked;
  return S_OK;
}

void CScanJob::SetCancel(bool cancel) {
  RK_TRACE_ARGS(trace, L"bPCCancel = %d", cancel);
  m_bPCCancel = cancel;
}

bool CScanJob::IsADFScanJobInProgress() {
  RK_TRACE(trace);
  return UsesFeeder() && m_ulSide != 0;
}

uint32_t CScanJob::GetPageNumber() {
  RK_TRACE(trace);
  return m_ulPageNumber;
}

bool CScanJob::IsBackSide() {
  RK_TRACE(trace);
  return IsOnBackSide();
}

void CScanJob::CancelFWJob() noexcept {
  RK_TRACE(trace);
  if (m_wsJobUrl.empty()) return;

  constexpr auto kName = L"CScanJob::CancelFWJob";
  trace.Info(L"%s - call fwJobsHelper.CancelJob m_wsJobUri %s", kName, m_wsJobUrl);
  try {
    const HRESULT hr = CFWJobsHelper(m_pIXmlDocumentCache.get(), m_pIHTTPClient.get()).CancelJob(m_wsJobUrl);
    if (FAILED(hr)) trace.Error(L"%s: fwJobsHelper.CancelJob failed hr = 0x%08X", kName, hr);
  } catch (...) {
    trace.ReturnCaught();
  }
}

void CScanJob::ResetJob() noexcept {
  RK_TRACE(trace);
  m_wsJobUrl.clear();
  m_ulPageNumber = m_ulSide = m_ulSidesDelivered = 0;
}

RkIOStack::IDeviceConnection* CScanJob::Connection() const {
  return m_pIHTTPClient ? m_pIHTTPClient->GetDeviceConnection() : nullptr;
}

// The previous value is for the log. It is never set back, so later users of the connection find this one.
ULONG CScanJob::ExchangeReadTimeout(ULONG timeout) {
  RkIOStack::IDeviceConnection* connection = Connection();
  if (!connection) return 0;

  const ULONG previous = connection->GetReadTimeout();
  connection->SetReadTimeout(timeout);
  return previous;
}

bool CScanJob::MayKeepWaiting(const RkUtils::CDeadlineTimer& deadline) const {
  return !deadline.IsExpired() && !m_bPCCancel;
}

}  // namespace RkDeviceModel
