#include "sim/devicetree/registrykey.h"

#include <system_error>

namespace Sim {
namespace {

RegistryValue Bytes(DWORD type, const void* data, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  return {type, {bytes, bytes + size}};
}

void Check(LSTATUS status, const char* what) {
  if (status != ERROR_SUCCESS) throw std::system_error(status, std::system_category(), what);
}

}  // namespace

RegistryValue RegistryValue::Text(std::wstring_view text) {
  return UnterminatedText(std::wstring(text) + L'\0');
}

RegistryValue RegistryValue::UnterminatedText(std::wstring_view text) {
  return Bytes(REG_SZ, text.data(), text.size() * sizeof(wchar_t));
}

RegistryValue RegistryValue::Texts(const std::vector<std::wstring>& texts) {
  std::wstring block;
  for (const std::wstring& text : texts) block += text + L'\0';
  return Text(block).As(REG_MULTI_SZ);
}

RegistryValue RegistryValue::Number(DWORD number) {
  return Bytes(REG_DWORD, &number, sizeof(number));
}

CRegistryKey::CRegistryKey(HKEY parent, const std::wstring& path) {
  HKEY key = nullptr;
  Check(RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr),
        "cannot create a registry key");
  m_key.reset(key, [](HKEY open) { RegCloseKey(open); });
}

void CRegistryKey::Set(const std::wstring& name, const RegistryValue& value) const {
  // The registry completes a text whose terminator lies just behind the bytes that it is given.
  std::vector<BYTE> guarded = value.bytes;
  guarded.insert(guarded.end(), sizeof(wchar_t), 0xFF);
  Check(RegSetValueExW(Get(), name.c_str(), 0, value.type, guarded.data(), DWORD(value.bytes.size())),
        "cannot write a registry value");
}

void CRegistryKey::Remove(const std::wstring& name) const {
  Check(RegDeleteValueW(Get(), name.c_str()), "cannot delete a registry value");
}

void CRegistryKey::RemoveSubKey(const std::wstring& path) const {
  Check(RegDeleteTreeW(Get(), path.c_str()), "cannot delete a registry key");
}

}  // namespace Sim
