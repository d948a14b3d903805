#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/utils/results.h"

namespace RkUtils {

// Operations on paths, whose separator is the backslash. Any thread may call them.
class CPathUtils {
public:
  static std::wstring Combine(std::wstring_view first, std::wstring_view second,
                              bool trailingSeparator = false);
  static std::wstring GetLastComponent(std::wstring_view path);
  // The folder part. A root keeps its backslash.
  static std::wstring StripFilename(std::wstring_view path);
  // Also cuts the path to MAX_PATH characters.
  static std::wstring NormalizeSlashes(std::wstring_view path);
  // The folder of the host program.
  static std::wstring GetPathOfExecutable();
  // The product's data folder, which is created if that is possible.
  static std::wstring GetRookvaleDataDirectory();
  static HRESULT CreatePathHierarchy(const std::wstring& path, SECURITY_ATTRIBUTES* security = nullptr);
  static bool DirectoryExists(const std::wstring& path);
};

}  // namespace RkUtils
