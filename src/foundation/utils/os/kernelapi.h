#pragma once

#include <windows.h>

// The way to the kernel's mutexes and files.
// Results and last errors are the system's own. There is one instance, which any thread may call.
class CKernelApi {
public:
  virtual BOOL CloseHandle(HANDLE handle) const noexcept { return ::CloseHandle(handle); }
  virtual DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) const noexcept {
    return ::WaitForSingleObject(handle, timeoutMs);
  }
  virtual HANDLE CreateMutexW(SECURITY_ATTRIBUTES* security, BOOL owned, const wchar_t* name) const noexcept {
    return ::CreateMutexW(security, owned, name);
  }
  virtual HANDLE OpenMutexW(DWORD access, BOOL inherit, const wchar_t* name) const noexcept {
    return ::OpenMutexW(access, inherit, name);
  }
  virtual BOOL ReleaseMutex(HANDLE mutex) const noexcept { return ::ReleaseMutex(mutex); }
  virtual HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                             DWORD disposition, DWORD flags, HANDLE templateFile) const noexcept {
    return ::CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
  }
  virtual HLOCAL LocalFree(HLOCAL memory) const noexcept { return ::LocalFree(memory); }
  virtual BOOL GetFileTime(HANDLE file, FILETIME* created, FILETIME* accessed,
                           FILETIME* written) const noexcept {
    return ::GetFileTime(file, created, accessed, written);
  }
};

inline constexpr CKernelApi g_kernelApi;
