#pragma once

#include <windows.h>

#include <string>

#include "foundation/utils/os/handle.h"

// A turn at one log file, among all threads and processes of the session. It lives on its holder's stack.
class CLockableResource {
public:
  CLockableResource(std::wstring path, DWORD timeoutMs);
  ~CLockableResource();

  bool IsHeld() const { return m_held; }

private:
  RkUtils::UniqueHandle m_semaphore;
  bool m_held = false;
};
