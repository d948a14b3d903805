#include "foundation/logging/logline.h"

#include "foundation/logging/logflags.h"
#include "foundation/utils/format.h"
#include "foundation/utils/os/handle.h"

namespace RkLogging::LogLine {
namespace {

using RkUtils::Format;

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int64_t kTickModulus = 10'000'000'000;

constexpr struct {
  uint32_t flag;
  const wchar_t* text;
} kMarkers[] = {
    {LogFlag::kException, L"(EX) "}, {LogFlag::kError, L"(##) "}, {LogFlag::kWarning, L"(WN) "},
    {LogFlag::kHeader, L"(++) "},    {LogFlag::kInfo, nullptr},   {LogFlag::kState, L"(ST) "},
    {LogFlag::kDebug, L"(DB) "},     {LogFlag::kEntry, L"(->) "}, {LogFlag::kExit, L"(<-) "},
    {LogFlag::kResult, L"(**) "},    {LogFlag::kLock, L"(LK) "},  {LogFlag::kArguments, L"(IP) "},
};

std::wstring Markers(uint32_t flags) {
  std::wstring markers;
  for (const auto& [flag, text] : kMarkers) {
    if (flags & flag) {
      markers += flag == LogFlag::kInfo ? Format(L"(I%d) ", flags & LogFlag::kLevelMask) : text;
    }
  }
  if (const uint32_t number = (flags & LogFlag::kNumberMask) >> 12) markers += Format(L"(M%d) ", number);
  return markers;
}

std::wstring DateAndTime(DWORD options) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const bool compact = options & LogOption::kCompactTime;

  std::wstring text;
  if (options & LogOption::kDate) {
    text += compact ? Format(L"%04d%02d%02d", now.wYear, now.wMonth, now.wDay)
                    : Format(L"%04d/%02d/%02d ", now.wYear, now.wMonth, now.wDay);
  }
  if (options & LogOption::kTime) {
    text += compact ? Format(L"%02d%02d%02d", now.wHour, now.wMinute, now.wSecond)
                    : Format(L"%02d:%02d:%02d ", now.wHour, now.wMinute, now.wSecond);
  }
  return text;
}

// Without its line break; empty when the system has no words for the code.
std::wstring SystemMessage(DWORD code) {
  RkUtils::UniqueLocal<wchar_t*> buffer;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
  std::wstring_view message(buffer.get(), length);
  if (message.ends_with(L"\r\n")) message.remove_suffix(2);
  return std::wstring(message);
}

}  // namespace

int64_t Microseconds() noexcept {
  static const int64_t frequency = [] {
    LARGE_INTEGER value;
    return QueryPerformanceFrequency(&value) ? value.QuadPart : kMicrosecondsPerSecond;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // In two parts, since the plain product overflows when the machine has been up for ten days.
  return counter.QuadPart / frequency * kMicrosecondsPerSecond +
         counter.QuadPart % frequency * kMicrosecondsPerSecond / frequency;
}

std::wstring ProcessPrefix() {
  return Format(L"[%ld] ", GetCurrentProcessId());
}

std::wstring Prefix(DWORD options, uint32_t flags, unsigned line, int64_t previousLineTime) {
  const int64_t now = Microseconds();
  std::wstring prefix = DateAndTime(options);
  if (options & LogOption::kTickAndLine) {
    if (options & LogOption::kCompactTime) prefix += L':';
    prefix += Format(L"%10.10I64d ", now % kTickModulus);
  }
  if (options & LogOption::kElapsed) prefix += Format(L"(%6.6I64d ms) ", (now - previousLineTime) / 1000);
  if (options & LogOption::kProcessId) prefix += ProcessPrefix();
  if (options & LogOption::kThreadId) prefix += Format(L"{tid: 0x%04X} ", GetCurrentThreadId());
  if (options & LogOption::kTickAndLine) prefix += line != 0 ? Format(L"%04d: ", line) : L"      ";
  return prefix + Markers(flags);
}

std::wstring ResultText(DWORD code, DWORD lastError) {
  if (code == 0) return {};

  std::wstring text = Format(L"[Err: 0x%08X] ", code) + SystemMessage(code);
  if (const std::wstring lastMessage = lastError != code && lastError != 0 ? SystemMessage(lastError) : L"";
      !lastMessage.empty()) {
    text += Format(L", [GLE: 0x%08X] %s", lastError, lastMessage);
  }
  return text.substr(0, MAX_PATH - 1);
}

}  // namespace RkLogging::LogLine
