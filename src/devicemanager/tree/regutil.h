#pragma once

#include <windows.h>

#include <string>

namespace RkDeviceManager {

// Reads one value under HKEY_LOCAL_MACHINE and says in the device manager's codes why it could not. The out
// value changes only on success. Any thread may call it.
class CRegUtil {
public:
  static HRESULT GetValue(const std::wstring& keyPath, const wchar_t* name, std::wstring& text);
  static HRESULT GetValue(const std::wstring& keyPath, const wchar_t* name, DWORD& number);
};

}  // namespace RkDeviceManager
