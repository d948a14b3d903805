#pragma once

#include <string>
#include <string_view>

#include "corvane.h"
#include "driver/toolkit/devicesemaphore.h"
#include "driver/toolkitlog/log2.h"
#include "foundation/utils/os/sync.h"

// Keeps other processes, and for C_LOCK_THREAD other threads, away from one device. It is re-entrant for
// those whom it admits. A session owns it, and any thread may call it.
class CScannerLock2 {
public:
  // The lock logs under the name of `log`, or without one under its own.
  CScannerLock2(const CLog2* log, std::wstring_view name);
  ~CScannerLock2();

  bool Lock(USHORT type, DWORD timeoutMs);
  bool Unlock();

  // Frees the device however often and by whichever thread it was locked.
  void UnlockCompletely();

  // Whether the calling thread may use the device.
  bool IsLocked();

private:
  bool AdmitsCaller() const;
  bool ReleaseDevice();

  CLog2 m_Log;
  CDeviceSemaphore m_Semaphore;

  // Never held while waiting for the semaphore.
  RkUtils::CCriticalSection m_cs;
  DWORD m_dwOwnerThreadId = 0;
  int m_lLockCount = 0;
  USHORT m_lLockType = C_LOCK_PROCESS;
};
