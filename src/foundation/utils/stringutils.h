#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace RkUtils {

// Operations on text. Comparisons are exact unless their name says otherwise.
class CStringUtils {
public:
  static bool EndsWith(std::wstring_view text, std::wstring_view suffix) { return text.ends_with(suffix); }
  static bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.starts_with(prefix);
  }
  static std::wstring ReplaceAll(std::wstring_view text, std::wstring_view search,
                                 std::wstring_view replacement);
  static bool IsHexDigit(wchar_t c);
  static bool IsIPv6Literal(std::wstring_view text);
  static bool GetUsbPrintInterfaceGuidString(std::wstring& text);

  // These two touch ASCII letters only, so the host's locale cannot change what they answer.
  static std::wstring ToLower(std::wstring_view text);
  static bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

  static std::wstring Widen(std::string_view text, UINT codePage);
  static std::string Narrow(std::wstring_view text, UINT codePage, DWORD flags = 0);
};

}  // namespace RkUtils
