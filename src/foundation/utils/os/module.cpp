#include "foundation/utils/os/module.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace RkUtils {

HMODULE OwnModule() noexcept {
  return reinterpret_cast<HMODULE>(&__ImageBase);
}

std::wstring ModulePath(HMODULE module) {
  for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
    const DWORD length = GetModuleFileNameW(module, path.data(), path.size());
    if (length < path.size()) return path.erase(length);
  }
}

}  // namespace RkUtils
