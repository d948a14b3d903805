#pragma once

// Stands in for the few Windows types that the fuzzed sources name.

#include <cstdint>

using BYTE = uint8_t;
using DWORD = uint32_t;
using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

constexpr bool SUCCEEDED(HRESULT result) {
  return result >= 0;
}

constexpr bool FAILED(HRESULT result) {
  return result < 0;
}
