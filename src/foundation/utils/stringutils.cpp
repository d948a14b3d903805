#include "foundation/utils/stringutils.h"

#include <algorithm>

#include "foundation/utils/format.h"

namespace RkUtils {
namespace {

constexpr GUID kUsbPrintInterface = {
    0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};

constexpr wchar_t AsciiLower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c;
}

bool IsDigit(wchar_t c) {
  return iswdigit(c);
}

// Three dots, each after a digit, and otherwise only digits.
bool IsEmbeddedIPv4(std::wstring_view text) {
  int dots = 0;
  wchar_t previous = L':';
  for (const wchar_t c : text) {
    if (!IsDigit(c == L'.' ? previous : c)) return false;
    dots += c == L'.';
    previous = c;
  }
  return dots == 3;
}

}  // namespace

std::wstring CStringUtils::ReplaceAll(std::wstring_view text, std::wstring_view search,
                                      std::wstring_view replacement) {
  std::wstring result;
  while (!search.empty()) {
    const size_t at = text.find(search);
    if (at == text.npos) break;
    result.append(text.substr(0, at)).append(replacement);
    text.remove_prefix(at + search.size());
  }
  return result.append(text);
}

bool CStringUtils::IsHexDigit(wchar_t c) {
  return IsDigit(c) || (AsciiLower(c) >= L'a' && AsciiLower(c) <= L'f');
}

bool CStringUtils::IsIPv6Literal(std::wstring_view text) {
  constexpr int kMaxColons = 7;
  int colons = 0;
  int doubleColons = 0;

  for (size_t at = 0; at < text.size(); ++at) {
    const wchar_t c = text[at];
    const std::wstring_view rest = text.substr(at + 1);
    if (c == L'/' || c == L'%') return colons >= 2 && std::ranges::all_of(rest, IsDigit);

    if (c != L':') {
      if (!IsHexDigit(c)) return false;
    } else if (++colons >= 2) {
      doubleColons += text[at - 1] == L':';
      if (colons > kMaxColons || doubleColons > 1) return false;
      if (rest.find(L'.') < rest.find(L':')) return IsEmbeddedIPv4(rest);
    }
  }
  return colons >= 2;
}

bool CStringUtils::GetUsbPrintInterfaceGuidString(std::wstring& text) {
  const auto& [first, second, third, bytes] = kUsbPrintInterface;
  text = Format(L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", first, second, third, bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
  return true;
}

std::wstring CStringUtils::ToLower(std::wstring_view text) {
  std::wstring lower(text);
  std::ranges::transform(lower, lower.begin(), AsciiLower);
  return lower;
}

bool CStringUtils::EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

std::wstring CStringUtils::Widen(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  std::wstring wide(MultiByteToWideChar(codePage, 0, text.data(), text.size(), nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), text.size(), wide.data(), wide.size());
  return wide;
}

std::string CStringUtils::Narrow(std::wstring_view text, UINT codePage, DWORD flags) {
  if (text.empty()) return {};
  std::string narrow(
      WideCharToMultiByte(codePage, flags, text.data(), text.size(), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), text.size(), narrow.data(), narrow.size(), nullptr,
                      nullptr);
  return narrow;
}

}  // namespace RkUtils
