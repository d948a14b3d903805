/*
 * Turns an element's text into numbers and booleans, and unsigned numbers back into text. Numeric
 * text first loses its surrounding white space and one sign in TakeApart. ParseMagnitude then
 * converts the rest, and its callers apply the sign or reject it. Errors quote the text as it was
 * read, not the stripped form.
 */
#include "xmlbinding/holders.h"

#include <algorithm>
#include <charconv>

#include "xmlbinding/exceptions.h"

namespace RkXml {
namespace {

// A number's text taken apart. Characters beyond ASCII, which no number has, are replaced by '?'.
struct Lexical {
  bool negative = false;
  std::string magnitude;
};

Lexical TakeApart(std::wstring_view text) {
  constexpr std::wstring_view kWhitespace = L" \t\r\n";
  // Blank text ends up empty: min turns npos into the full length here, and in the next line npos
  // + 1 is 0.
  text.remove_prefix(std::min(text.find_first_not_of(kWhitespace), text.size()));
  text = text.substr(0, text.find_last_not_of(kWhitespace) + 1);

  Lexical number{text.starts_with(L'-'), {}};
  if (number.negative || text.starts_with(L'+')) text.remove_prefix(1);
  for (const wchar_t character : text) number.magnitude += character < 0x80 ? char(character) : '?';
  return number;
}

[[noreturn]] void ThrowNotANumber(const std::wstring& text, const wchar_t* typeName) {
  throw StringParseException(L"'" + text + L"' could not be parsed as " + typeName);
}

[[noreturn]] void ThrowOutOfRange(const std::wstring& text, const wchar_t* typeName) {
  throw OutOfRangeException(L"'" + text + L"' is out of range for " + typeName);
}

template <class Number>
Number ParseMagnitude(const std::string& digits, const std::wstring& text, const wchar_t* typeName) {
  Number number = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  // This test comes first because from_chars consumes all the digits even when they overflow: as a
  // 32-bit number, 99999999999x is malformed while 99999999999 is out of range. Empty digits are
  // malformed too.
  if (error == std::errc::invalid_argument || stop != end) ThrowNotANumber(text, typeName);
  if (error == std::errc::result_out_of_range) ThrowOutOfRange(text, typeName);
  return number;
}

template <class Unsigned>
Unsigned ParseUnsigned(const std::wstring& text, const wchar_t* typeName) {
  const auto [negative, magnitude] = TakeApart(text);
  // Both are values of XML Schema's double, so they are reported as numbers that the type cannot
  // hold, not as malformed text.
  if (magnitude == "NaN" || magnitude == "INF") ThrowOutOfRange(text, typeName);
  const auto number = ParseMagnitude<Unsigned>(magnitude, text, typeName);
  // "-0" passes as 0, while "-1" is out of range.
  if (negative && number != 0) ThrowOutOfRange(text, typeName);
  return number;
}

}  // namespace

std::uint64_t CUnsignedHolder::value() const {
  return ParseUnsigned<std::uint64_t>(m_node.Text(), L"unsignedLong");
}

std::uint32_t CUnsignedHolder::value32() const {
  return ParseUnsigned<std::uint32_t>(m_node.Text(), L"unsignedInt");
}

void CUnsignedHolder::set(std::uint64_t number) const {
  m_node.SetText(std::to_wstring(number));
}

bool CBooleanHolder::value() const {
  const std::wstring text = m_node.Text();
  return text != L"false" && text != L"0";
}

double CDoubleHolder::value() const {
  constexpr const wchar_t* kTypeName = L"double";
  const std::wstring text = m_node.Text();
  const auto [negative, magnitude] = TakeApart(text);

  // from_chars would also take a second sign, and spellings such as "inf" that XML Schema does not have.
  const bool numeral = magnitude.find_first_of("0123456789.") == 0;
  // One sign is already gone, so "-5" has arrived as "5" and passes, but "--5" has arrived as "-5"
  // and throws.
  if (!numeral && magnitude != "INF" && magnitude != "NaN") ThrowNotANumber(text, kTypeName);
  const auto number = ParseMagnitude<double>(magnitude, text, kTypeName);
  return negative ? -number : number;
}

}  // namespace RkXml
