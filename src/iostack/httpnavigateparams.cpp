#include "iostack/httpnavigateparams.h"

#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/format.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {

const std::wstring& CHTTPNavigateParams::GetURI() const {
  RK_TRACE(trace);
  return m_uri;
}

void CHTTPNavigateParams::SetURI(std::wstring_view uri) {
  RK_TRACE(trace);
  m_uri = uri;
}

const std::wstring& CHTTPNavigateParams::GetUserNameW() const {
  RK_TRACE(trace);
  return m_userName;
}

void CHTTPNavigateParams::SetUserName(std::wstring_view userName) {
  RK_TRACE(trace);
  m_userName = userName;
}

const std::wstring& CHTTPNavigateParams::GetPassword() const {
  RK_TRACE(trace);
  return m_password;
}

void CHTTPNavigateParams::SetPassword(std::wstring_view password) {
  RK_TRACE(trace);
  m_password = password;
}

HTTPRequestMethod CHTTPNavigateParams::GetHTTPRequestMethod() const {
  RK_TRACE(trace);
  return m_method;
}

void CHTTPNavigateParams::SetHTTPRequestMethod(HTTPRequestMethod method) {
  RK_TRACE(trace);
  m_method = method;
}

const std::wstring& CHTTPNavigateParams::GetExtraHeaders() {
  RK_TRACE(trace);
  m_headerText.clear();
  for (const auto& [name, value] : m_extraHeaders) m_headerText += name + L": " + value + L"\r\n";
  return m_headerText;
}

void CHTTPNavigateParams::SetExtraHeaders(const ExtraHeaderMap& headers) {
  RK_TRACE(trace);
  m_extraHeaders = headers;
}

void CHTTPNavigateParams::SetExtraHeaders(std::wstring_view text) {
  RK_TRACE(trace);
  if (text.empty()) m_extraHeaders.clear();
  while (!text.empty()) {
    const auto line = text.substr(0, text.find(L"\r\n"));
    text.remove_prefix(std::min(line.size() + 2, text.size()));
    const size_t colon = line.find(L':');
    if (colon == line.npos) continue;

    auto value = line.substr(colon + 1);
    while (value.size() > 1 && value.front() == L' ') value.remove_prefix(1);
    AddExtraHeader(line.substr(0, colon), value);
  }
}

const wchar_t* CHTTPNavigateParams::GetExtraHeader(std::wstring_view name) const {
  RK_TRACE(trace);
  const auto found = m_extraHeaders.find(name);
  return found != m_extraHeaders.end() ? found->second.c_str() : nullptr;
}

void CHTTPNavigateParams::AddExtraHeader(std::wstring_view name, std::wstring_view value) {
  RK_TRACE(trace);
  m_extraHeaders.insert_or_assign(std::wstring(name), value);
}

const std::wstring& CHTTPNavigateParams::GetDataType() const {
  RK_TRACE(trace);
  return m_dataType;
}

void CHTTPNavigateParams::SetDataType(std::wstring_view type) {
  RK_TRACE(trace);
  m_dataType = type;
}

ULONG CHTTPNavigateParams::GetDataLength(bool* omitted) const {
  RK_TRACE(trace);
  if (omitted) *omitted = m_contentLengthOmitted;
  return m_dataLength;
}

void CHTTPNavigateParams::SetDataLength(ULONG length, bool omitted) {
  RK_TRACE(trace);
  m_dataLength = length;
  m_contentLengthOmitted = omitted;
}

const void* CHTTPNavigateParams::GetData() const {
  RK_TRACE(trace);
  return m_data;
}

void CHTTPNavigateParams::SetData(const void* data) {
  RK_TRACE(trace);
  m_data = data;
}

ULONG CHTTPNavigateParams::GetFlags() const {
  RK_TRACE(trace);
  return m_flags;
}

void CHTTPNavigateParams::SetFlags(ULONG flags) {
  RK_TRACE(trace);
  m_flags = flags;
}

ContentBuffer* CHTTPNavigateParams::GetContentBuffer() const {
  RK_TRACE(trace);
  return m_contentBuffer;
}

void CHTTPNavigateParams::SetContentBuffer(ContentBuffer* buffer) {
  RK_TRACE(trace);
  m_contentBuffer = buffer;
}

void* CHTTPNavigateParams::GetSendStatusParam() const {
  RK_TRACE(trace);
  return m_sendStatusParam;
}

void CHTTPNavigateParams::SetSendStatusParam(void* param) {
  RK_TRACE(trace);
  m_sendStatusParam = param;
}

void* CHTTPNavigateParams::GetReadStatusParam() const {
  RK_TRACE(trace);
  return m_readStatusParam;
}

void CHTTPNavigateParams::SetReadStatusParam(void* param) {
  RK_TRACE(trace);
  m_readStatusParam = param;
}

void* CHTTPNavigateParams::GetReadContentParam() const {
  RK_TRACE(trace);
  return m_readContentParam;
}

void CHTTPNavigateParams::SetReadContentParam(void* param) {
  RK_TRACE(trace);
  m_readContentParam = param;
}

StatusCallback CHTTPNavigateParams::GetSendStatusCallback() const {
  RK_TRACE(trace);
  return m_sendStatusCallback;
}

void CHTTPNavigateParams::SetSendStatusCallback(StatusCallback callback) {
  RK_TRACE(trace);
  m_sendStatusCallback = callback;
}

StatusCallback CHTTPNavigateParams::GetReadStatusCallback() const {
  RK_TRACE(trace);
  return m_readStatusCallback;
}

void CHTTPNavigateParams::SetReadStatusCallback(StatusCallback callback) {
  RK_TRACE(trace);
  m_readStatusCallback = callback;
}

ReadContentCallback CHTTPNavigateParams::GetReadContentCallback() const {
  RK_TRACE(trace);
  return m_readContentCallback;
}

void CHTTPNavigateParams::SetReadContentCallback(ReadContentCallback callback) {
  RK_TRACE(trace);
  m_readContentCallback = callback;
}

HTTPAuthScheme CHTTPNavigateParams::GetAuthScheme() const {
  RK_TRACE(trace);
  return m_authScheme;
}

void CHTTPNavigateParams::SetAuthScheme(HTTPAuthScheme scheme) {
  RK_TRACE(trace);
  m_authScheme = scheme;
}

bool CHTTPNavigateParams::TriedAuthenticating() const {
  RK_TRACE(trace);
  return m_triedAuthenticating;
}

void CHTTPNavigateParams::SetTriedAuthenticating(bool tried) {
  RK_TRACE(trace);
  m_triedAuthenticating = tried;
}

const std::wstring& CHTTPNavigateParams::GetRealm() const {
  RK_TRACE(trace);
  return m_realm;
}

void CHTTPNavigateParams::SetRealm(std::wstring_view realm) {
  RK_TRACE(trace);
  m_realm = realm;
}

const std::wstring& CHTTPNavigateParams::GetOpaque() const {
  RK_TRACE(trace);
  return m_opaque;
}

void CHTTPNavigateParams::SetOpaque(std::wstring_view opaque) {
  RK_TRACE(trace);
  m_opaque = opaque;
}

const std::wstring& CHTTPNavigateParams::GetNonce() const {
  RK_TRACE(trace);
  return m_nonce;
}

void CHTTPNavigateParams::SetNonce(std::wstring_view nonce) {
  RK_TRACE(trace);
  m_nonce = nonce;
}

const std::wstring& CHTTPNavigateParams::GetCNonce() {
  RK_TRACE(trace);
  if (m_clientNonce.empty()) m_clientNonce = RkUtils::Format(L"%x", GetTickCount());
  return m_clientNonce;
}

void CHTTPNavigateParams::SetCNonce(std::wstring_view nonce) {
  RK_TRACE(trace);
  m_clientNonce = nonce;
}

const std::wstring& CHTTPNavigateParams::IncrNonceCount() {
  RK_TRACE(trace);
  m_nonceCountText = RkUtils::Format(L"%08x", ++m_nonceCount);
  return m_nonceCountText;
}

void CHTTPNavigateParams::ResetNonceCount() {
  RK_TRACE(trace);
  m_nonceCount = 0;
}

bool CHTTPNavigateParams::GetHTTPMethodText(std::wstring& text) const {
  RK_TRACE(trace);
  static constexpr const wchar_t* kWords[] = {L"GET ", L"PUT ", L"POST ", L"DELETE ", L"HEAD "};
  const auto index = static_cast<size_t>(m_method);
  if (index >= std::size(kWords)) return false;
  text = kWords[index];
  return true;
}

}  // namespace RkIOStack
