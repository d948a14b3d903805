#include "tests/support/logcapture.h"

#include <atomic>
#include <cstring>

#include "foundation/logging/logmanager.h"
#include "foundation/logging/logmodule.h"
#include "foundation/utils/stringutils.h"
#include "sim/system/importredirect.h"

namespace Support {
namespace {

using RkLogging::Component;

// Has each of the driver's managers read its settings now. For the calling thread alone the tick count moves
// on by half its range, which is longer than any poll period however recent the last poll was; once it is
// back, a manager's next line polls once more and finds the same settings.
void LetThePollPeriodPass() {
  static std::atomic<DWORD> polling = 0;
  polling = GetCurrentThreadId();
  {
    const auto later = SIM_REDIRECT(nullptr, GetTickCount, [](auto real) {
      return real() + (GetCurrentThreadId() == polling ? 0x8000'0000 : 0);
    });
    for (int component = 0; component <= static_cast<int>(Component::IOCommon); ++component) {
      RkLogging::ManagerOf(static_cast<Component>(component)).IsEnabled(0);
    }
  }
  polling = 0;
}

}  // namespace

CLogCapture::CLogCapture(DWORD categories, DWORD options) {
  SetNumber(HKEY_CURRENT_USER, kLoggingKey, L"LogCategories", categories);
  SetNumber(HKEY_CURRENT_USER, kLoggingKey, L"LogOptions", options);
  SetNumber(HKEY_CURRENT_USER, kLoggingKey, L"LogInfoDetailLevel", RkLogging::LogFlag::kLevelMask);
  SetText(HKEY_CURRENT_USER, kLoggingKey, L"LogFileName", Path());
  LetThePollPeriodPass();
}

CLogCapture::~CLogCapture() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kLoggingKey);
  LetThePollPeriodPass();
}

std::string CLogCapture::TextOf(const std::wstring& path) {
  const std::string bytes = ReadBytes(path);
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  return RkUtils::CStringUtils::Narrow(text, CP_UTF8);
}

}  // namespace Support
