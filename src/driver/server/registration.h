#pragma once

#include <windows.h>

// The class's registry entries, its component categories and the type library. Each stops at the first step
// that fails, and undoes nothing.
HRESULT RegisterServer() noexcept;
HRESULT UnregisterServer() noexcept;
