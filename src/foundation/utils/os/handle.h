#pragma once

#include <windows.h>

#include <utility>

namespace RkUtils {

// The sole owner of a system resource, which `close` gives back. Null and INVALID_HANDLE_VALUE both mean
// "none", so it does not matter which of the two a function fails with. Closing keeps the last error.
template <class Handle, auto close>
class UniqueResource {
public:
  UniqueResource() = default;
  explicit UniqueResource(Handle handle) noexcept : m_handle(handle) {}
  UniqueResource(UniqueResource&& other) noexcept : m_handle(other.detach()) {}
  ~UniqueResource() { reset(); }

  UniqueResource& operator=(UniqueResource&& other) noexcept {
    reset(other.detach());
    return *this;
  }

  Handle get() const noexcept { return m_handle; }
  explicit operator bool() const noexcept { return m_handle && m_handle != (Handle)INVALID_HANDLE_VALUE; }

  void reset(Handle handle = {}) noexcept {
    if (*this) {
      const DWORD lastError = GetLastError();
      close(m_handle);
      SetLastError(lastError);
    }
    m_handle = handle;
  }

  // For an out-parameter.
  Handle* put() noexcept {
    reset();
    return &m_handle;
  }

  [[nodiscard]] Handle detach() noexcept { return std::exchange(m_handle, Handle{}); }

private:
  Handle m_handle{};
};

// The address of an imported function is no compile-time constant, so each is called from a plain one.
namespace Close {
inline void Handle(HANDLE handle) {
  CloseHandle(handle);
}
inline void Search(HANDLE search) {
  FindClose(search);
}
inline void Key(HKEY key) {
  RegCloseKey(key);
}
inline void Local(void* memory) {
  LocalFree(memory);
}
inline void View(void* view) {
  UnmapViewOfFile(view);
}
}  // namespace Close

using UniqueHandle = UniqueResource<HANDLE, Close::Handle>;
using UniqueFindHandle = UniqueResource<HANDLE, Close::Search>;
using UniqueRegKey = UniqueResource<HKEY, Close::Key>;
using UniqueView = UniqueResource<void*, Close::View>;

// Memory that the system allocated with LocalAlloc.
template <class Pointer>
using UniqueLocal = UniqueResource<Pointer, Close::Local>;

}  // namespace RkUtils
