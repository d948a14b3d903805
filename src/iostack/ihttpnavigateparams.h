#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace RkIOStack {

enum class HTTPRequestMethod : uint32_t { Get, Put, Post, Delete, Head };
enum class HTTPAuthScheme : uint32_t { None, Basic, Digest, DigestAuth, DigestAuthInt };

// For SetFlags: send at once, without first reading away what the device still has to say.
inline constexpr ULONG kNavigateNoDrain = 1;

// Where a response body goes. The client stores at `bytes` and raises it. While a read is under way it may
// borrow the last few bytes that it has stored there, and puts them back before the read content callback
// sees the buffer.
struct ContentBuffer {
  BYTE* pBuffer = nullptr;
  ULONG size = 0;
  ULONG bytes = 0;
};

// Told of the bytes of each write to, or read from, the connection.
using StatusCallback = void (*)(const void* bytes, ULONG count, void* param);
// Called after each piece of body. It may point the record at another buffer; false cancels the exchange.
using ReadContentCallback = bool (*)(ContentBuffer* buffer, void* param);

// Request headers, which are sent in this order.
using ExtraHeaderMap = std::map<std::wstring, std::wstring, std::less<>>;

// One request, the handling of its response, and the state of authentication between a challenge and its
// answer. It belongs to the caller of Navigate, who leaves it alone while the exchange runs.
class IHTTPNavigateParams {
public:
  virtual const std::wstring& GetURI() const = 0;
  virtual void SetURI(std::wstring_view uri) = 0;
  virtual const std::wstring& GetUserNameW() const = 0;
  virtual void SetUserName(std::wstring_view userName) = 0;
  virtual const std::wstring& GetPassword() const = 0;
  virtual void SetPassword(std::wstring_view password) = 0;
  virtual HTTPRequestMethod GetHTTPRequestMethod() const = 0;
  virtual void SetHTTPRequestMethod(HTTPRequestMethod method) = 0;

  // The header lines as they are sent.
  virtual const std::wstring& GetExtraHeaders() = 0;
  virtual const ExtraHeaderMap& GetExtraHeaderMap() const = 0;
  virtual void SetExtraHeaders(const ExtraHeaderMap& headers) = 0;
  // Adds the "name: value" lines of the text; an empty text removes all headers.
  virtual void SetExtraHeaders(std::wstring_view text) = 0;
  // Null unless there is a header of exactly this name.
  virtual const wchar_t* GetExtraHeader(std::wstring_view name) const = 0;
  virtual void AddExtraHeader(std::wstring_view name, std::wstring_view value) = 0;

  virtual const std::wstring& GetDataType() const = 0;
  virtual void SetDataType(std::wstring_view type) = 0;
  virtual ULONG GetDataLength(bool* omitted = nullptr) const = 0;
  virtual void SetDataLength(ULONG length, bool omitted = false) = 0;
  virtual bool IsContentLengthOmitted() const = 0;
  virtual void SetContentLengthOmitted(bool omitted) = 0;
  // The body is borrowed for the exchange.
  virtual const void* GetData() const = 0;
  virtual void SetData(const void* data) = 0;
  virtual ULONG GetFlags() const = 0;
  virtual void SetFlags(ULONG flags) = 0;

  // Without one, the response body goes into a buffer of the client.
  virtual ContentBuffer* GetContentBuffer() const = 0;
  virtual void SetContentBuffer(ContentBuffer* buffer) = 0;
  virtual void* GetSendStatusParam() const = 0;
  virtual void SetSendStatusParam(void* param) = 0;
  virtual void* GetReadStatusParam() const = 0;
  virtual void SetReadStatusParam(void* param) = 0;
  virtual void* GetReadContentParam() const = 0;
  virtual void SetReadContentParam(void* param) = 0;
  virtual StatusCallback GetSendStatusCallback() const = 0;
  virtual void SetSendStatusCallback(StatusCallback callback) = 0;
  virtual StatusCallback GetReadStatusCallback() const = 0;
  virtual void SetReadStatusCallback(StatusCallback callback) = 0;
  virtual ReadContentCallback GetReadContentCallback() const = 0;
  virtual void SetReadContentCallback(ReadContentCallback callback) = 0;

  virtual HTTPAuthScheme GetAuthScheme() const = 0;
  virtual void SetAuthScheme(HTTPAuthScheme scheme) = 0;
  virtual bool TriedAuthenticating() const = 0;
  virtual void SetTriedAuthenticating(bool tried) = 0;
  virtual const std::wstring& GetRealm() const = 0;
  virtual void SetRealm(std::wstring_view realm) = 0;
  virtual const std::wstring& GetOpaque() const = 0;
  virtual void SetOpaque(std::wstring_view opaque) = 0;
  virtual const std::wstring& GetNonce() const = 0;
  virtual void SetNonce(std::wstring_view nonce) = 0;
  // Makes one up when none is set.
  virtual const std::wstring& GetCNonce() = 0;
  virtual void SetCNonce(std::wstring_view nonce) = 0;
  // Returns the new count as eight hexadecimal digits.
  virtual const std::wstring& IncrNonceCount() = 0;
  virtual void ResetNonceCount() = 0;
  virtual ULONG GetNonceCount() const = 0;
  virtual void SetNonceCount(ULONG count) = 0;
  virtual const std::wstring& GetNonceCountText() const = 0;
  virtual void SetNonceCountText(std::wstring_view text) = 0;

  // The first word of the request line with its space; false for an unknown method.
  virtual bool GetHTTPMethodText(std::wstring& text) const = 0;

protected:
  ~IHTTPNavigateParams() = default;
};

}  // namespace RkIOStack
