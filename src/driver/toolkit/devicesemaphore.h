#pragma once

#include <windows.h>

#include <string>

#include "foundation/utils/kernelobjectutils.h"
#include "foundation/utils/os/handle.h"

// The system-wide semaphore behind a device lock. Windows does not release a semaphore for a process that
// dies, so a holder also leaves two marks: it sets an event that everybody has open, and it keeps a second
// one in existence. A waiter that finds the first without the second takes over. A holder that leaves no
// marks is simply waited for. The lock owns it; any thread may take it, and any may release it once it is
// taken.
class CDeviceSemaphore {
public:
  explicit CDeviceSemaphore(std::wstring name);

  const std::wstring& Name() const { return m_name; }

  bool Take(DWORD timeoutMs);
  bool Release();

private:
  void LeaveMarks();
  bool TakeOverFromDeadHolder();
  RkUtils::UniqueHandle CreateHolderEvent();

  const std::wstring m_name;
  const std::wstring m_holderName;
  RkUtils::CSecurityAttributes m_security;
  RkUtils::UniqueHandle m_semaphore;
  // Held while marks are made or read. They are removed in an order that needs no lock.
  RkUtils::UniqueHandle m_marksMutex;
  RkUtils::UniqueHandle m_takenEvent;
  RkUtils::UniqueHandle m_holderEvent;
};
