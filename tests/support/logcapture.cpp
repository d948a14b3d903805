#include "tests/support/logcapture.h"

#include <cstring>

#include "foundation/utils/stringutils.h"

namespace Support {

CLogCapture::CLogCapture(DWORD categories, DWORD options) {
  SetNumber(HKEY_CURRENT_USER, kLoggingKey, L"LogCategories", categories);
  SetNumber(HKEY_CURRENT_USER, kLoggingKey, L"LogOptions", options);
  SetNumber(HKEY_CURRENT_USER, kLoggingKey, L"LogInfoDetailLevel", RkLogging::LogFlag::kLevelMask);
  SetText(HKEY_CURRENT_USER, kLoggingKey, L"LogFileName", Path());
}

std::string CLogCapture::TextOf(const std::wstring& path) {
  const std::string bytes = ReadBytes(path);
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  return RkUtils::CStringUtils::Narrow(text, CP_UTF8);
}

}  // namespace Support
