#pragma once

#include <windows.h>

#include <objbase.h>

#include <string>

namespace Sim {

inline std::wstring GuidText(const GUID& guid) {
  wchar_t text[39] = {};
  StringFromGUID2(guid, text, ARRAYSIZE(text));
  return text;
}

}  // namespace Sim
