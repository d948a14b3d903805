#pragma once

#include <windows.h>

#include <shlobj.h>

// The way to the shell's folder paths.
// Results and last errors are the system's own. There is one instance, which any thread may call.
class CShellApi {
public:
  virtual HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags,
                                   wchar_t* path) const noexcept {
    return ::SHGetFolderPathW(owner, folder, token, flags, path);
  }
};

inline constexpr CShellApi g_shellApi;
