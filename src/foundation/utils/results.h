#pragma once

#include <windows.h>

// A progress reporter answered false.
inline constexpr HRESULT Error_Cancelled = HRESULT(0x83E8FFFE);

inline constexpr HRESULT PathError_Empty = HRESULT(0x8004FFFF);

namespace RkUtils {

// The last error as a result code. It is a failure even when the call that failed set no error.
inline HRESULT LastErrorResult() noexcept {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

}  // namespace RkUtils
