#pragma once

#include <windows.h>

namespace RkUtils {

// A calendar time as a plain value. All fields are zero when it is unknown.
struct SystemTimeWrapper : SYSTEMTIME {
  SystemTimeWrapper() noexcept : SYSTEMTIME{} {}
  explicit SystemTimeWrapper(const FILETIME& time) noexcept;
};

}  // namespace RkUtils
