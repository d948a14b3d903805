#pragma once

#include <cstdint>

namespace RkLogging {

// The categories of a line. It is written when it shares a bit with the LogCategories setting.
namespace LogFlag {

inline constexpr uint32_t kLevelMask = 0xF;
inline constexpr uint32_t kInfo = 0x10;
inline constexpr uint32_t kException = 0x20;
inline constexpr uint32_t kWarning = 0x40;
inline constexpr uint32_t kError = 0x80;
inline constexpr uint32_t kState = 0x100;
inline constexpr uint32_t kDebug = 0x200;
inline constexpr uint32_t kEntry = 0x400;
inline constexpr uint32_t kExit = 0x800;
inline constexpr uint32_t kNumberMask = 0xF000;
inline constexpr uint32_t kCreateComponentKey = 0x1000000;
inline constexpr uint32_t kLock = 0x2000000;
inline constexpr uint32_t kArguments = 0x4000000;
inline constexpr uint32_t kDebugger = 0x8000000;
inline constexpr uint32_t kResult = 0x20000000;
inline constexpr uint32_t kHeader = 0x40000000;

// Information that is written only when LogInfoDetailLevel is at least `level` (1 to 15).
constexpr uint32_t Detail(uint32_t level) {
  return kInfo | (level & kLevelMask);
}

}  // namespace LogFlag

// The bits of the LogOptions setting.
namespace LogOption {

inline constexpr uint32_t kSizeLimitMask = 0xFFFF;
inline constexpr uint32_t kTruncate = 0x10000;
inline constexpr uint32_t kTemporaryFile = 0x20000;
inline constexpr uint32_t kDebugger = 0x80000;
inline constexpr uint32_t kIndent = 0x200000;
inline constexpr uint32_t kDuration = 0x400000;
inline constexpr uint32_t kCompactTime = 0x800000;
inline constexpr uint32_t kDate = 0x1000000;
inline constexpr uint32_t kTime = 0x2000000;
inline constexpr uint32_t kProcessId = 0x4000000;
inline constexpr uint32_t kThreadId = 0x8000000;
inline constexpr uint32_t kElapsed = 0x10000000;
inline constexpr uint32_t kTickAndLine = 0x20000000;

}  // namespace LogOption

}  // namespace RkLogging
