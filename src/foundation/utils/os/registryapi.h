#pragma once

#include <windows.h>

// The way to the registry.
// Results and last errors are the system's own. There is one instance, which any thread may call.
class CRegistryApi {
public:
  virtual LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, REGSAM access, HKEY* opened) const noexcept {
    return ::RegOpenKeyExW(key, subKey, 0, access, opened);
  }
  virtual LSTATUS RegCloseKey(HKEY key) const noexcept { return ::RegCloseKey(key); }
  virtual LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* type, BYTE* data,
                                   DWORD* bytes) const noexcept {
    return ::RegQueryValueExW(key, name, nullptr, type, data, bytes);
  }
  virtual LSTATUS RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* characters) const noexcept {
    return ::RegEnumKeyExW(key, index, name, characters, nullptr, nullptr, nullptr, nullptr);
  }
};

inline constexpr CRegistryApi g_registryApi;
