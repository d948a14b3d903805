#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "iostack/ihttpclient.h"

namespace RkIOStack {

inline constexpr std::string_view kLineEnd = "\r\n";

// One response, as far as it has been received. It belongs to a client, whose exchange lock guards it.
class CHTTPResponse {
public:
  ULONG GetStatusCode() const { return m_statusCode; }
  void SetStatusCode(ULONG statusCode) { m_statusCode = statusCode; }

  // Replaces the header by the bytes up to and including the blank line.
  HRESULT ParseResponseHeader(std::string_view header);
  void AddTrailer(std::string_view line);
  void ClearHeader();
  std::string_view GetRawHeader() const { return m_rawHeader; }
  const HTTPHeaderMap& GetHeaders() const { return m_headers; }
  const std::wstring* FindHeader(std::wstring_view name) const;

  bool IsContentChunked() const;
  bool IsContentLengthSpecified() const;
  // None when the header is missing, negative or no number.
  std::optional<uint64_t> GetDeclaredLength() const;
  // Makes the Content-Length header tell the size of the content.
  void DeclareReceivedLength();

  std::string_view GetContent() const { return {m_content.data(), m_contentSize}; }
  void SetContent(std::string_view bytes);
  // Room behind the content for at least one and at most `wanted` bytes. Throws when there is no memory.
  std::span<char> ReserveContent(size_t wanted);
  void CommitContent(size_t count) { m_contentSize += count; }

private:
  HRESULT ParseStatusFromHeader(std::string_view& header);
  void ParseHeader(std::string_view line);

  ULONG m_statusCode = 0;
  std::wstring m_statusText;
  std::string m_rawHeader;
  HTTPHeaderMap m_headers;
  std::string m_content;
  size_t m_contentSize = 0;
};

}  // namespace RkIOStack
