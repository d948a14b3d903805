#include "foundation/utils/os/registry.h"

#include "foundation/utils/os/registryapi.h"

namespace RkUtils::Registry {

UniqueRegKey Open(HKEY parent, const std::wstring& subKey) noexcept {
  HKEY key = nullptr;
  const bool opened = g_registryApi.RegOpenKeyExW(parent, subKey.c_str(), KEY_READ, &key) == ERROR_SUCCESS;
  return UniqueRegKey(opened ? key : nullptr);
}

std::optional<DWORD> ReadNumber(HKEY key, const wchar_t* name) noexcept {
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD bytes = sizeof(value);
  const LSTATUS status =
      g_registryApi.RegQueryValueExW(key, name, &type, reinterpret_cast<BYTE*>(&value), &bytes);
  if (status != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof(value)) return std::nullopt;
  return value;
}

std::optional<std::wstring> ReadText(HKEY key, const wchar_t* name) {
  std::wstring text;
  DWORD type = REG_NONE;
  DWORD bytes = MAX_PATH * sizeof(wchar_t);
  LSTATUS status = ERROR_MORE_DATA;
  while (status == ERROR_MORE_DATA) {
    text.resize(bytes / sizeof(wchar_t) + 1);
    status = g_registryApi.RegQueryValueExW(key, name, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
  }
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;

  text.resize(wcsnlen(text.data(), bytes / sizeof(wchar_t)));
  return text;
}

}  // namespace RkUtils::Registry
