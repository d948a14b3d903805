#pragma once

#include <windows.h>

#include <functional>

#include "foundation/utils/os/handle.h"

namespace RkUtils {

// A thread that cannot outlive this object and lets no exception reach the system. Declare it after the
// members that its body uses, and tell the body to stop before it is destroyed. Its owner serialises the
// calls; the thread itself makes none of them.
class CThread {
public:
  CThread() = default;
  ~CThread() { Join(); }

  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Waits for the end of an earlier body first.
  HRESULT Start(std::function<void()> body) noexcept;
  void Join() noexcept;

  bool IsRunning() const noexcept { return m_thread && WaitForSingleObject(get(), 0) == WAIT_TIMEOUT; }
  // Null before Start and after Join.
  HANDLE get() const noexcept { return m_thread.get(); }

private:
  static DWORD WINAPI Run(void* self) noexcept;

  std::function<void()> m_body;
  UniqueHandle m_thread;
};

}  // namespace RkUtils
