#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "iostack/httperrors.h"
#include "iostack/ideviceconnection.h"
#include "iostack/ihttpnavigateparams.h"

namespace RkIOStack {

// Orders header names without regard to the case of ASCII letters.
struct HeaderNameLess {
  using is_transparent = void;

  bool operator()(std::wstring_view a, std::wstring_view b) const {
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
    return std::ranges::lexicographical_compare(a, b, {}, lower, lower);
  }
};

using HTTPHeaderMap = std::map<std::wstring, std::wstring, HeaderNameLess>;

inline constexpr ULONG kNoContentLength = 0xFFFFFFFF;

// HTTP/1.1 over a device connection, shared by counted references. Any thread may call it, and exchanges run
// one at a time. The next exchange replaces the response, so whoever reads one holds the exchange lock
// throughout:
//
//   const auto lock = HoldExchangeLock(*client);
//   RK_RETURN_IF_FAILED(trace, client->Navigate(&params, progress));
//   if (client->GetStatusCode() == HTTPStatus::kOk) text = client->GetContent();
class IHTTPClient : public virtual IDisposable {
public:
  virtual ~IHTTPClient() = default;

  virtual HRESULT Initialize(IDeviceConnection* connection) = 0;
  // What stands before every URI in the request line.
  virtual void SetRoot(std::wstring_view root) = 0;
  virtual const std::wstring& GetRoot() const = 0;

  // Keeps the device open between exchanges. Waits up to `timeout` ms for another process to let go of it.
  virtual HRESULT OpenSession(RkUtils::IProgressSink* progress, ULONG timeout) = 0;
  virtual HRESULT CloseSession() = 0;

  // One request and its response. An error status is no failure here. S_FALSE: a body without a length was
  // ended by a failed read, and may be incomplete.
  virtual HRESULT Navigate(IHTTPNavigateParams* params, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT Navigate(std::wstring_view uri, HTTPRequestMethod method,
                           RkUtils::IProgressSink* progress) = 0;

  virtual void SetUserName(std::wstring_view userName) = 0;
  virtual void SetPassword(std::wstring_view password) = 0;
  virtual const std::wstring& GetRequest() const = 0;
  // Adds no reference.
  virtual IDeviceConnection* GetDeviceConnection() const = 0;

  virtual ULONG GetStatusCode() const = 0;
  virtual std::string_view GetHeader() const = 0;
  virtual ULONG GetHeaderLength() const = 0;
  // Exactly the body bytes that were received; empty when they went to the caller's content buffer.
  virtual std::string_view GetContent() const = 0;
  // What the header says, or kNoContentLength; when there is content, never more than its size.
  virtual ULONG GetContentLength() const = 0;
  // Both are null when the response has no such header.
  virtual const wchar_t* GetContentType() const = 0;
  virtual const wchar_t* GetHeaderEntry(const wchar_t* name) const = 0;
  virtual void GetHeaders(HTTPHeaderMap& headers) const = 0;

  // The lock is recursive.
  virtual void LockExchange() = 0;
  virtual void UnlockExchange() = 0;
};

inline auto HoldExchangeLock(IHTTPClient& client) {
  client.LockExchange();
  return RkUtils::ScopeExit([&client] { client.UnlockExchange(); });
}

// Null when there is no memory.
RefPtr<IHTTPClient> CreateHTTPClient(IDeviceConnection* connection) noexcept;

}  // namespace RkIOStack
