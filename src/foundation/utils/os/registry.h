#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "foundation/utils/os/handle.h"

// Reading settings. A key or value that is missing, unreadable or of another type is simply not there.
namespace RkUtils::Registry {

UniqueRegKey Open(HKEY parent, const std::wstring& subKey) noexcept;

// A REG_DWORD value.
std::optional<DWORD> ReadNumber(HKEY key, const wchar_t* name) noexcept;

// A REG_SZ value of any length, up to its terminator or, when it has none, its end.
std::optional<std::wstring> ReadText(HKEY key, const wchar_t* name);

}  // namespace RkUtils::Registry
