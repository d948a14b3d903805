#include "devicemanager/textsearch.h"

#include "foundation/utils/stringutils.h"

namespace RkDeviceManager {

size_t FindNoCase(std::wstring_view text, std::wstring_view pattern, size_t start) {
  for (size_t at = start; at < text.size(); ++at) {
    if (StartsWithNoCase(text.substr(at), pattern)) return at;
  }
  return text.npos;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return RkUtils::CStringUtils::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace RkDeviceManager
