#pragma once

#include <string_view>

namespace RkDeviceManager {

// The position of the first occurrence at or after `start`, ignoring the case of ASCII letters, or npos.
size_t FindNoCase(std::wstring_view text, std::wstring_view pattern, size_t start = 0);

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);

inline size_t FindLastBackslash(std::wstring_view text) {
  return text.rfind(L'\\');
}

}  // namespace RkDeviceManager
