#pragma once

#include "iostack/ihttpnavigateparams.h"

namespace RkIOStack {

// Navigate parameters as a plain value, usually on the caller's stack. One thread uses it at a time.
class CHTTPNavigateParams final : public IHTTPNavigateParams {
public:
  const std::wstring& GetURI() const override;
  void SetURI(std::wstring_view uri) override;
  const std::wstring& GetUserNameW() const override;
  void SetUserName(std::wstring_view userName) override;
  const std::wstring& GetPassword() const override;
  void SetPassword(std::wstring_view password) override;
  HTTPRequestMethod GetHTTPRequestMethod() const override;
  void SetHTTPRequestMethod(HTTPRequestMethod method) override;

  const std::wstring& GetExtraHeaders() override;
  const ExtraHeaderMap& GetExtraHeaderMap() const override { return m_extraHeaders; }
  void SetExtraHeaders(const ExtraHeaderMap& headers) override;
  void SetExtraHeaders(std::wstring_view text) override;
  const wchar_t* GetExtraHeader(std::wstring_view name) const override;
  void AddExtraHeader(std::wstring_view name, std::wstring_view value) override;

  const std::wstring& GetDataType() const override;
  void SetDataType(std::wstring_view type) override;
  ULONG GetDataLength(bool* omitted = nullptr) const override;
  void SetDataLength(ULONG length, bool omitted = false) override;
  bool IsContentLengthOmitted() const override { return m_contentLengthOmitted; }
  void SetContentLengthOmitted(bool omitted) override { m_contentLengthOmitted = omitted; }
  const void* GetData() const override;
  void SetData(const void* data) override;
  ULONG GetFlags() const override;
  void SetFlags(ULONG flags) override;

  ContentBuffer* GetContentBuffer() const override;
  void SetContentBuffer(ContentBuffer* buffer) override;
  void* GetSendStatusParam() const override;
  void SetSendStatusParam(void* param) override;
  void* GetReadStatusParam() const override;
  void SetReadStatusParam(void* param) override;
  void* GetReadContentParam() const override;
  void SetReadContentParam(void* param) override;
  StatusCallback GetSendStatusCallback() const override;
  void SetSendStatusCallback(StatusCallback callback) override;
  StatusCallback GetReadStatusCallback() const override;
  void SetReadStatusCallback(StatusCallback callback) override;
  ReadContentCallback GetReadContentCallback() const override;
  void SetReadContentCallback(ReadContentCallback callback) override;

  HTTPAuthScheme GetAuthScheme() const override;
  void SetAuthScheme(HTTPAuthScheme scheme) override;
  bool TriedAuthenticating() const override;
  void SetTriedAuthenticating(bool tried) override;
  const std::wstring& GetRealm() const override;
  void SetRealm(std::wstring_view realm) override;
  const std::wstring& GetOpaque() const override;
  void SetOpaque(std::wstring_view opaque) override;
  const std::wstring& GetNonce() const override;
  void SetNonce(std::wstring_view nonce) override;
  const std::wstring& GetCNonce() override;
  void SetCNonce(std::wstring_view nonce) override;
  const std::wstring& IncrNonceCount() override;
  void ResetNonceCount() override;
  ULONG GetNonceCount() const override { return m_nonceCount; }
  void SetNonceCount(ULONG count) override { m_nonceCount = count; }
  const std::wstring& GetNonceCountText() const override { return m_nonceCountText; }
  void SetNonceCountText(std::wstring_view text) override { m_nonceCountText = text; }

  bool GetHTTPMethodText(std::wstring& text) const override;

private:
  std::wstring m_uri;
  std::wstring m_userName;
  std::wstring m_password;
  HTTPRequestMethod m_method = HTTPRequestMethod::Get;
  std::wstring m_headerText;
  std::wstring m_dataType;
  ULONG m_dataLength = 0;
  bool m_contentLengthOmitted = false;
  const void* m_data = nullptr;
  ULONG m_flags = 0;
  ContentBuffer* m_contentBuffer = nullptr;
  void* m_sendStatusParam = nullptr;
  void* m_readStatusParam = nullptr;
  void* m_readContentParam = nullptr;
  StatusCallback m_sendStatusCallback = nullptr;
  StatusCallback m_readStatusCallback = nullptr;
  ReadContentCallback m_readContentCallback = nullptr;
  ExtraHeaderMap m_extraHeaders;
  HTTPAuthScheme m_authScheme = HTTPAuthScheme::None;
  bool m_triedAuthenticating = false;
  std::wstring m_realm;
  std::wstring m_opaque;
  std::wstring m_nonce;
  std::wstring m_clientNonce;
  ULONG m_nonceCount = 0;
  std::wstring m_nonceCountText;
};

}  // namespace RkIOStack
