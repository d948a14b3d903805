#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Sim {

// A registry value or a device property exactly as it is stored, so that a test can also make a broken one.
struct RegistryValue {
  static RegistryValue Text(std::wstring_view text);
  static RegistryValue UnterminatedText(std::wstring_view text);
  static RegistryValue Texts(const std::vector<std::wstring>& texts);
  static RegistryValue Number(DWORD number);

  RegistryValue As(DWORD otherType) const { return {otherType, bytes}; }

  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

// An open key of the real registry, which is created, volatile, when it is missing. Copies share the handle.
// Failures throw.
class CRegistryKey {
public:
  CRegistryKey(HKEY parent, const std::wstring& path);

  HKEY Get() const { return m_key.get(); }
  CRegistryKey SubKey(const std::wstring& path) const { return {Get(), path}; }

  void Set(const std::wstring& name, const RegistryValue& value) const;
  void Set(const std::wstring& name, std::wstring_view text) const { Set(name, RegistryValue::Text(text)); }
  void Remove(const std::wstring& name) const;
  void RemoveSubKey(const std::wstring& path) const;

private:
  std::shared_ptr<std::remove_pointer_t<HKEY>> m_key;
};

}  // namespace Sim
