/*
 * Manages the session with the device and gives out what the last exchange left in m_response. A
 * connection that handles HTTP itself fills that response through SetHeaders and SetContent;
 * otherwise the reader that Navigate leads to does. Failures to open or close are mapped to the
 * client's own codes before the caller sees them.
 */
#include "iostack/http/httpclient.h"

#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/deadlinetimer.h"
#include "iostack/http/contentsink.h"
#include "iostack/http/httpauthentication.h"
#include "iostack/http/httpprogress.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

constexpr DWORD kChannelRetryPause = 200;

// OpenSession passes in whatever is not S_OK, so a success code of another value also becomes
// Error_OpenSessionFailed.
HRESULT MapOpenError(HRESULT result) {
  switch (result) {
    case IOError_ChannelLocked: return Error_ChannelBusy;
    case IOError_DeviceUnavailable: return Error_DeviceUnavailable;
    case IOError_Aborted: return Error_Cancelled;
    case Error_DeviceNotInstalled: return result;
    default: return Error_OpenSessionFailed;
  }
}

}  // namespace

RefPtr<IHTTPClient> CreateHTTPClient(IDeviceConnection* connection) noexcept {
  RK_TRACE(trace);
  try {
    auto client = MakeRef<CHTTPClient>(connection);
    const wchar_t* address = connection ? connection->GetServiceAddress() : nullptr;
    // An address of host:80/root gives the root /root, slash included, which BuildRequest puts
    // before the URI. Without a slash the root is not set.
    if (const wchar_t* root = address ? wcschr(address, L'/') : nullptr) client->SetRoot(root);
    return client;
  } catch (...) {
    trace.ReturnCaught();
    return nullptr;
  }
}

HRESULT CHTTPClient::Initialize(IDeviceConnection* connection) {
  RK_TRACE(trace);
  if (!connection) return trace.Return(Error_InvalidArg);
  if (m_pIDeviceConnection) CloseSession();
  m_pIDeviceConnection = connection;
  return S_OK;
}

HRESULT CHTTPClient::OpenSession(RkUtils::IProgressSink* progress, ULONG timeout) {
  RK_TRACE(trace);
  if (!m_pIDeviceConnection) return trace.Return(Error_InvalidArg);

  const RkUtils::CDeadlineTimer deadline(timeout);
  do {
    const HRESULT result = m_pIDeviceConnection->Open(progress);
    if (result == S_OK) return S_OK;
    trace.Error(L"%s m_pIDeviceConnection->Open returned 0x%08X", L"RkIOStack::CHTTPClient::OpenSession",
                result);
    // Only a locked channel is tried again, and with a timeout of 0, as ExchangeInSession passes,
    // not even that.
    if (result != IOError_ChannelLocked || timeout == 0) return trace.Return(MapOpenError(result));

    Sleep(kChannelRetryPause);
    if (progress && !progress->ReportStatus(ProgressStatus::kWorking)) return trace.Return(Error_Cancelled);
  } while (!deadline.IsExpired());
  return trace.Return(Error_ChannelBusy);
}

HRESULT CHTTPClient::CloseSession() {
  RK_TRACE(trace);
  if (!m_pIDeviceConnection) return trace.Return(Error_InvalidArg);
  return trace.Return(m_pIDeviceConnection->Close() == S_OK ? S_OK : Error_CloseSessionFailed);
}

ULONG CHTTPClient::GetContentLength() const {
  const auto declared = m_response.GetDeclaredLength();
  if (!declared) return kNoContentLength;
  // With 5000 declared and 1200 held the answer is 1200. A body that went to the caller's buffer
  // leaves the content empty, so the declared length stands.
  const uint64_t limit = GetContent().empty() ? UINT64_MAX : GetContent().size();
  return ULONG(std::min<uint64_t>({*declared, limit, INT32_MAX}));
}

const wchar_t* CHTTPClient::GetHeaderEntry(const wchar_t* name) const {
  const std::wstring* value = name ? m_response.FindHeader(name) : nullptr;
  return value ? value->c_str() : nullptr;
}

// The header has to be installed first: parsing one clears the header map, and with it the length
// declared here, and the sink's limit depends on the status code.
void CHTTPClient::SetContent(std::string_view bytes) {
  RK_TRACE(trace);
  if (!m_pParams || !m_pParams->GetReadContentCallback()) {
    m_response.SetContent(bytes);
    m_response.DeclareReceivedLength();
  } else if (FAILED(CContentSink(*m_pParams, m_response).CopyDataToContentBuffer(bytes))) {
    trace.Error(L"CHTTPClient::SetContent - CopyDataToContentBuffer failed!");
  }
}

void CHTTPClient::SetHeaders(std::string_view header) {
  RK_TRACE(trace);
  if (header.empty()) {
    // Clearing leaves the status code as it was.
    m_response.ClearHeader();
  } else if (FAILED(m_response.ParseResponseHeader(header))) {
    trace.Error(L"Failure parsing response headers");
  } else {
    SetupAuthentication();
  }
}

void CHTTPClient::SetupAuthentication() {
  RK_TRACE(trace);
  const std::wstring* challenge = m_response.FindHeader(L"WWW-Authenticate");
  if (challenge && m_pParams) TakeUpChallenge(*challenge, *m_pParams);
}

bool CHTTPClient::GetStringList(std::list<std::wstring>& strings) const {
  strings = m_strings;
  return !strings.empty();
}

// Navigate starts with this, so views and pointers from GetContent, GetHeader or GetHeaderEntry
// end with the next exchange, and a repeat after a 401 drops the refusal.
void CHTTPClient::ResetRequest() {
  RK_TRACE(trace);
  m_request.clear();
  m_pParams = nullptr;
  // Unlike an assignment, this gives the memory of a large body back.
  std::exchange(m_response, {});
}

}  // namespace RkIOStack
