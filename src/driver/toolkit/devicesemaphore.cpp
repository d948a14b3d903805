/*
 * Take waits for a named semaphore in short slices and, after each slice that runs out, checks
 * whether the holder's process is gone. Marks are made and examined under a mutex, so a waiter
 * never meets them half made. A takeover leaves the semaphore's count at 0 and only moves the
 * ownership, so the new holder's Release still adds exactly one.
 */
#include "driver/toolkit/devicesemaphore.h"

#include <algorithm>

#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/scopeexit.h"

namespace {

constexpr DWORD kHolderCheckIntervalMs = 500;
constexpr DWORD kMarksTimeoutMs = 1000;

bool Acquire(HANDLE mutex) {
  const DWORD wait = WaitForSingleObject(mutex, kMarksTimeoutMs);
  // An abandoned mutex is owned by the waiter too, so a process that died while holding it does
  // not block the others.
  return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

}  // namespace

CDeviceSemaphore::CDeviceSemaphore(std::wstring name)
    : m_name(std::move(name)), m_holderName(m_name + L"#Holder") {
  RkUtils::CKernelObjectUtils::CreateGlobalSecurityAttributes(m_security);
  m_semaphore.reset(CreateSemaphoreW(m_security.get(), 1, 1, m_name.c_str()));
  m_marksMutex.reset(CreateMutexW(m_security.get(), FALSE, (m_name + L"#Marks").c_str()));
  m_takenEvent.reset(CreateEventW(m_security.get(), TRUE, FALSE, (m_name + L"#Taken").c_str()));
}

bool CDeviceSemaphore::Take(DWORD timeoutMs) {
  const RkUtils::CDeadlineTimer deadline(timeoutMs);
  do {
    // A timeout of 1200 ms gives slices of about 500, 500 and 200 ms. A timeout of 0 still tries
    // once.
    const DWORD slice = std::min(deadline.GetRemainingMs(), kHolderCheckIntervalMs);
    switch (WaitForSingleObject(m_semaphore.get(), slice)) {
      case WAIT_OBJECT_0: LeaveMarks(); return true;
      case WAIT_TIMEOUT: break;
      default: return false;
    }
    if (TakeOverFromDeadHolder()) return true;
  } while (!deadline.IsExpired());
  return false;
}

bool CDeviceSemaphore::Release() {
  // The order matters: closing the holder's event first would briefly look like a dead holder. The
  // semaphore is freed last, when both marks are gone.
  ResetEvent(m_takenEvent.get());
  m_holderEvent.reset();
  return ReleaseSemaphore(m_semaphore.get(), 1, nullptr);
}

void CDeviceSemaphore::LeaveMarks() {
  if (!Acquire(m_marksMutex.get())) return;
  m_holderEvent = CreateHolderEvent();
  if (m_holderEvent) SetEvent(m_takenEvent.get());
  ReleaseMutex(m_marksMutex.get());
}

bool CDeviceSemaphore::TakeOverFromDeadHolder() {
  if (!Acquire(m_marksMutex.get())) return false;
  const RkUtils::ScopeExit release([&] { ReleaseMutex(m_marksMutex.get()); });

  RkUtils::UniqueHandle holder = CreateHolderEvent();
  // An event that already exists means that a holder lives. The local handle closes on these early
  // returns, so the probe leaves no mark of its own.
  if (!holder || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  if (WaitForSingleObject(m_takenEvent.get(), 0) != WAIT_OBJECT_0) return false;
  m_holderEvent = std::move(holder);
  return true;
}

// It must end with this process, so no child process inherits it.
RkUtils::UniqueHandle CDeviceSemaphore::CreateHolderEvent() {
  SECURITY_ATTRIBUTES attributes = *m_security.get();
  attributes.bInheritHandle = FALSE;
  return RkUtils::UniqueHandle(CreateEventW(&attributes, TRUE, FALSE, m_holderName.c_str()));
}
