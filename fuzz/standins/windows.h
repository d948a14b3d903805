#pragma once

// Stands in for the few Windows types and calls that the fuzzed sources name.

#include <cstdint>

using BYTE = uint8_t;
using DWORD = uint32_t;
using HRESULT = int32_t;
using ULONG = uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr DWORD ERROR_SUCCESS = 0;

constexpr bool SUCCEEDED(HRESULT result) {
  return result >= 0;
}

constexpr bool FAILED(HRESULT result) {
  return result < 0;
}

// Named by code that is compiled with the parsers, and never reached from them.
HRESULT HRESULT_FROM_WIN32(DWORD error);
DWORD GetLastError();

inline DWORD GetTickCount() {
  return 0;
}
