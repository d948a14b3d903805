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

// The tick count of the module before LetThePollPeriodPass redirected it, and the thread that polls.
std::atomic<decltype(&GetTickCount)> g_tickCount = nullptr;
std::atomic<DWORD> g_pollingThread = 0;

// A plain function, so that a thread that has taken the redirected import just as it ends still finds it.
DWORD WINAPI LaterForThePollingThread() {
  return g_tickCount.load()() + (GetCurrentThreadId() == g_pollingThread ? 0x8000'0000 : 0);
}

// Has each of the driver's managers read its settings now. For the calling thread alone the tick count moves
// on by half its range, which is longer than any poll period of less than 24 days however recent the last
// poll was; once it is back, a manager's next line polls once more and finds the same settings.
void LetThePollPeriodPass() {
  g_tickCount =
      reinterpret_cast<decltype(&GetTickCount)>(Sim::CImportRedirect::Target(nullptr, "GetTickCount"));
  g_pollingThread = GetCurrentThreadId();
  {
    const auto later = SIM_REPLACE(nullptr, GetTickCount, &LaterForThePollingThread);
    for (int component = 0; component <= static_cast<int>(Component::IOCommon); ++component) {
      RkLogging::ManagerOf(static_cast<Component>(component)).IsEnabled(0);
    }
  }
  g_pollingThread = 0;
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
