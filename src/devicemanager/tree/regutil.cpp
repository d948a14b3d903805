#include "devicemanager/tree/regutil.h"

#include "devicemanager/guarded.h"
#include "foundation/utils/os/registry.h"
#include "foundation/utils/os/registryapi.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {
namespace {

HRESULT QueryValue(HKEY key, const wchar_t* name, DWORD expectedType, void* data, DWORD& bytes) {
  DWORD type = REG_NONE;
  switch (g_registryApi.RegQueryValueExW(key, name, &type, static_cast<BYTE*>(data), &bytes)) {
    case ERROR_SUCCESS: return type == expectedType ? S_OK : DMError_RegistryType;
    case ERROR_INVALID_HANDLE: return DMError_InvalidArg;
    case ERROR_ACCESS_DENIED: return DMError_AccessDenied;
    case ERROR_FILE_NOT_FOUND: return DMError_RegistryNotFound;
    default: return DMError_Fail;
  }
}

}  // namespace

HRESULT CRegUtil::GetValue(const std::wstring& keyPath, const wchar_t* name, std::wstring& text) {
  RK_TRACE(trace);
  const auto key = RkUtils::Registry::Open(HKEY_LOCAL_MACHINE, keyPath);
  if (!key) return trace.Return(DMError_InvalidArg);
  DWORD bytes = 0;
  RK_RETURN_IF_FAILED(trace, QueryValue(key.get(), name, REG_SZ, nullptr, bytes));

  return Guarded(trace, [&] {
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    if (bytes > 0 && FAILED(QueryValue(key.get(), name, REG_SZ, value.data(), bytes))) return DMError_Fail;
    value.resize(bytes / sizeof(wchar_t));
    if (value.ends_with(L'\0')) value.pop_back();
    text = std::move(value);
    return S_OK;
  });
}

HRESULT CRegUtil::GetValue(const std::wstring& keyPath, const wchar_t* name, DWORD& number) {
  RK_TRACE(trace);
  const auto key = RkUtils::Registry::Open(HKEY_LOCAL_MACHINE, keyPath);
  if (!key) return trace.Return(DMError_InvalidArg);

  DWORD value = 0;
  DWORD bytes = sizeof(value);
  RK_RETURN_IF_FAILED(trace, QueryValue(key.get(), name, REG_DWORD, &value, bytes));
  number = value;
  return trace.Return(S_OK);
}

}  // namespace RkDeviceManager
