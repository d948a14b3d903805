/*
 * Holds the raw header, status, parsed fields and body of a response. ParseResponseHeader copies
 * the text first, then takes the status line and the fields off a view of that copy. The body
 * grows through ReserveContent, and m_contentSize, not the size of m_content, tells how much of
 * the buffer is body. Queries such as the declared length read the stored fields anew.
 */
#include "iostack/http/httpresponse.h"

#include <algorithm>
#include <charconv>

#include "foundation/logging/functiontrace.h"
#include "iostack/http/wiretext.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

constexpr ULONG kHighestStatus = 505;
constexpr size_t kStatusDigits = 3;
constexpr size_t kFirstContentCapacity = 4096;
constexpr wchar_t kContentLength[] = L"Content-Length";

// Removes a line and gives it without its end; none when no whole line is left.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  const size_t end = text.find(kLineEnd);
  if (end == text.npos) return std::nullopt;
  const auto line = text.substr(0, end);
  text.remove_prefix(end + kLineEnd.size());
  return line;
}

}  // namespace

HRESULT CHTTPResponse::ParseResponseHeader(std::string_view header) {
  RK_TRACE(trace);
  ClearHeader();
  m_rawHeader = header;

  std::string_view rest = m_rawHeader;
  RK_RETURN_IF_FAILED(trace, ParseStatusFromHeader(rest));
  while (rest.size() >= kLineEnd.size()) {
    const auto line = TakeLine(rest);
    if (!line) return trace.Return(Error_Fail);
    ParseHeader(*line);
  }
  return S_OK;
}

// The protocol version before the status is not examined.
HRESULT CHTTPResponse::ParseStatusFromHeader(std::string_view& header) {
  RK_TRACE(trace);
  constexpr auto kFunction = L"RkIOStack::CHTTPClient::ParseStatusFromHeader";
  if (header.empty()) {
    return trace.Fail(Error_Fail, L"%s Error_Fail pHeader is null or ulHeaderLen is zero", kFunction);
  }

  // In HTTP/1.1 200 OK the first space is at 8 and the status starts at 9. Without a space both
  // searches give npos.
  const size_t start = header.find_first_not_of(' ', header.find(' '));
  if (start == header.npos) return trace.Return(Error_Fail);
  const auto digits = header.substr(start, kStatusDigits);
  ULONG status = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  // Parsing stops at the first character that is no digit, so 20x ends after two and is refused.
  if (parsed.ptr != digits.data() + kStatusDigits || status > kHighestStatus) return trace.Return(Error_Fail);

  const size_t consumed = start + kStatusDigits + 1;
  if (consumed + 2 * kLineEnd.size() >= header.size()) {
    return trace.Fail(Error_Fail, L"%s Error_Fail invalid header ulStatusLen=%d ulHeaderLen=%d", kFunction,
                      ULONG(consumed), ULONG(header.size()));
  }

  // The byte after the status stays, because without a phrase it already belongs to the line end
  // that TakeLine looks for.
  header.remove_prefix(start + kStatusDigits);
  const auto phrase = TakeLine(header);
  if (!phrase) return trace.Return(Error_Fail);
  // The status is stored after the last check, so a bad header leaves the earlier one in place.
  m_statusCode = status;
  m_statusText = FromWireText(phrase->substr(phrase->empty() ? 0 : 1));
  return S_OK;
}

void CHTTPResponse::ParseHeader(std::string_view line) {
  constexpr std::string_view kSeparator = ": ";
  const size_t separator = line.find(kSeparator);
  if (separator == line.npos) return;

  const auto name = line.substr(0, separator);
  const auto value = line.substr(separator + kSeparator.size());
  if (std::max(name.size(), value.size()) > kLongestWireField) return;
  // A field that comes twice keeps its last value.
  m_headers.insert_or_assign(FromWireText(name), FromWireText(value));
}

void CHTTPResponse::AddTrailer(std::string_view line) {
  ParseHeader(line);
  // The line goes before the empty one that ends the raw header, so a parsed header must be there:
  // with none, the subtraction would wrap and insert would throw.
  m_rawHeader.insert(m_rawHeader.size() - kLineEnd.size(), std::string(line).append(kLineEnd));
}

void CHTTPResponse::ClearHeader() {
  m_headers.clear();
  m_rawHeader.clear();
}

const std::wstring* CHTTPResponse::FindHeader(std::wstring_view name) const {
  const auto found = m_headers.find(name);
  return found != m_headers.end() ? &found->second : nullptr;
}

bool CHTTPResponse::IsContentChunked() const {
  constexpr HeaderNameLess kLess;
  const auto* coding = FindHeader(L"Transfer-Encoding");
  return coding && !kLess(*coding, L"Chunked") && !kLess(L"Chunked", *coding);
}

bool CHTTPResponse::IsContentLengthSpecified() const {
  return FindHeader(kContentLength) != nullptr;
}

// Only leading digits count, after blanks and one plus sign: +42x gives 42, while x42 gives none.
std::optional<uint64_t> CHTTPResponse::GetDeclaredLength() const {
  const auto* header = FindHeader(kContentLength);
  if (!header) return std::nullopt;

  std::wstring_view text = *header;
  text.remove_prefix(std::min(text.find_first_not_of(L" \t"), text.size()));
  if (text.starts_with(L'+')) text.remove_prefix(1);
  const auto digits = text.substr(0, text.find_first_not_of(L"0123456789"));
  if (digits.empty()) return std::nullopt;

  constexpr uint64_t kBeyondAnyBody = uint64_t(1) << 60;
  uint64_t length = 0;
  // The cap at 2^60 keeps each step below 2^64: ten times 2^60 plus 9 is about 1.15e19, against
  // 1.84e19.
  for (const wchar_t digit : digits) length = std::min(length * 10 + (digit - L'0'), kBeyondAnyBody);
  return length;
}

void CHTTPResponse::DeclareReceivedLength() {
  m_headers.insert_or_assign(kContentLength, std::to_wstring(m_contentSize));
}

void CHTTPResponse::SetContent(std::string_view bytes) {
  m_content = bytes;
  m_contentSize = bytes.size();
}

// The buffer grows with what arrives, not with what the header promises.
std::span<char> CHTTPResponse::ReserveContent(size_t wanted) {
  // A full buffer grows to 4096, 8192, 16384 and so on. With 4096 bytes held, a wish for 10000
  // gets the 4096 new ones. Growing can move the buffer, which ends earlier rooms, and can throw
  // bad_alloc, which CContentSink::Reserve turns into an error code.
  if (m_contentSize == m_content.size()) m_content.resize(std::max(2 * m_contentSize, kFirstContentCapacity));
  return {m_content.data() + m_contentSize, std::min(wanted, m_content.size() - m_contentSize)};
}

}  // namespace RkIOStack
