#pragma once

#include <windows.h>

#include <string>

namespace RkUtils {

// The DLL or program that this code is linked into.
HMODULE OwnModule() noexcept;

// The full path of a loaded module, or of the host program for null. Empty when it cannot be had.
std::wstring ModulePath(HMODULE module);

}  // namespace RkUtils
