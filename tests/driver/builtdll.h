#pragma once

#include <windows.h>

#include <string>

#include "foundation/utils/os/module.h"

namespace Support {

// The DLL that ships, which lies beside the test program.
inline std::wstring BuiltDllPath() {
  const std::wstring program = RkUtils::ModulePath(nullptr);
  return program.substr(0, program.rfind(L'\\')) + L"\\corvanerestscan.dll";
}

}  // namespace Support
