/*
 * Shares one scanner between processes by a named semaphore, and within this process by a count, a
 * type and an owner thread. The first Lock takes the semaphore, further ones by an admitted caller
 * only raise the count, and the last Unlock gives the semaphore back. Count, type and owner are
 * read and written under m_cs, which AdmitsCaller and ReleaseDevice expect their caller to hold.
 */
#include "driver/toolkit/scannerlock2.h"

#include "driver/toolkitlog/hresult2.h"
#include "foundation/utils/results.h"

namespace {

std::wstring AfterLastBackslash(std::wstring_view name) {
  return std::wstring(name.substr(name.rfind(L'\\') + 1));
}

}  // namespace

CScannerLock2::CScannerLock2(const CLog2* log, std::wstring_view name)
    : m_Log(log ? log->GetName() : AfterLastBackslash(name)),
      m_Semaphore(L"Global\\" + AfterLastBackslash(name)) {
  m_Log.Logf(L"Lock Semaphore name is %s", m_Semaphore.Name());
}

CScannerLock2::~CScannerLock2() {
  m_Log.Logf(L"CScannerLock2::Destructor");
  UnlockCompletely();
}

bool CScannerLock2::Lock(USHORT type, DWORD timeoutMs) {
  CHRESULT2 tracer(&m_Log, L"CScannerLock2::Lock", 0, nullptr, CLog2::kDeviceLock);
  if (type != C_LOCK_PROCESS && type != C_LOCK_THREAD) return false;

  {
    const RkUtils::CAutoCriticalSection guard(m_cs);
    m_Log.Logf(L"Using Session locking:  Requested Lock type = %s, Current LockCount = %d",
               type == C_LOCK_THREAD ? L"THREAD" : L"PROCESS", m_lLockCount);
    // Even the owner thread is refused here: one type holds from the first Lock to the last
    // Unlock.
    if (m_lLockCount > 0 && type != m_lLockType) {
      m_Log.Logf(L"Requested lock type does not match original lock, returning failure");
      return false;
    }
    if (AdmitsCaller()) {
      m_Log.Logf(L"Lock obtained, new LockCount = %d", ++m_lLockCount);
      return true;
    }
    if (m_lLockCount > 0) {
      m_Log.Logf(L"Lock Failed, calling thread (%lx) != locking thread (%lx)", GetCurrentThreadId(),
                 m_dwOwnerThreadId);
    }
  }

  // The wait is outside m_cs because the owner needs m_cs to unlock. A thread that AdmitsCaller
  // turned away comes here too, and may still get the device if it is freed within timeoutMs.
  if (!m_Semaphore.Take(timeoutMs)) {
    m_Log.Logf(L"Error:  Lock wait failed");
    return false;
  }

  const RkUtils::CAutoCriticalSection guard(m_cs);
  m_dwOwnerThreadId = GetCurrentThreadId();
  m_lLockType = type;
  m_Log.Logf(L"Lock obtained, PID (%lx), TID (%lx), new lockcount = %d", GetCurrentProcessId(),
             m_dwOwnerThreadId, ++m_lLockCount);
  return true;
}

bool CScannerLock2::Unlock() {
  CHRESULT2 tracer(&m_Log, L"CScannerLock2::Unlock", 0, nullptr, CLog2::kDeviceLock);
  const RkUtils::CAutoCriticalSection guard(m_cs);
  if (m_lLockCount == 0) {
    m_Log.Logf(L"Unlock called and LockCount is already 0");
    return false;
  }
  if (!AdmitsCaller()) {
    m_Log.Logf(L"Error - current TID (%lx) doesn't match lock TID (%lx)", GetCurrentThreadId(),
               m_dwOwnerThreadId);
    return false;
  }
  if (m_lLockCount > 1) {
    m_Log.Logf(L"Unlock succeeded, lockcount is %d", --m_lLockCount);
    return true;
  }
  return SUCCEEDED(tracer.Return(ReleaseDevice() ? S_OK : RkUtils::LastErrorResult()));
}

void CScannerLock2::UnlockCompletely() {
  const RkUtils::CAutoCriticalSection guard(m_cs);
  if (m_lLockCount > 0) ReleaseDevice();
}

bool CScannerLock2::IsLocked() {
  const RkUtils::CAutoCriticalSection guard(m_cs);
  return AdmitsCaller();
}

bool CScannerLock2::AdmitsCaller() const {
  return m_lLockCount > 0 && (m_lLockType == C_LOCK_PROCESS || m_dwOwnerThreadId == GetCurrentThreadId());
}

bool CScannerLock2::ReleaseDevice() {
  m_Log.Logf(L"Unlock - Releasing Lock Semaphores");
  // Cleared before the result of Release is known, so after a failed release Unlock returns false,
  // yet the object counts as unlocked.
  m_lLockCount = 0;
  m_dwOwnerThreadId = 0;
  return m_Semaphore.Release();
}
