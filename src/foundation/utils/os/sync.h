#pragma once

#include <windows.h>

#include <mutex>

#include "foundation/utils/os/handle.h"

namespace RkUtils {

// A recursive lock for the threads of one process. The lower-case operations let the standard guards hold it.
class CCriticalSection {
public:
  CCriticalSection() noexcept { InitializeCriticalSection(&m_section); }
  ~CCriticalSection() { DeleteCriticalSection(&m_section); }

  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void lock() noexcept { EnterCriticalSection(&m_section); }
  void unlock() noexcept { LeaveCriticalSection(&m_section); }

private:
  CRITICAL_SECTION m_section;
};

using CAutoCriticalSection = std::lock_guard<CCriticalSection>;

// A lock that is not recursive and needs no construction, which makes it the one for static data.
class CSlimLock {
public:
  constexpr CSlimLock() = default;

  CSlimLock(const CSlimLock&) = delete;
  CSlimLock& operator=(const CSlimLock&) = delete;

  void lock() noexcept { AcquireSRWLockExclusive(&m_lock); }
  void unlock() noexcept { ReleaseSRWLockExclusive(&m_lock); }

private:
  SRWLOCK m_lock = SRWLOCK_INIT;
};

using CAutoSlimLock = std::lock_guard<CSlimLock>;

enum class EventReset { Auto, Manual };

// An unnamed event, which any thread may set and wait for.
class CEvent {
public:
  // Throws std::bad_alloc when the system has no event to give.
  explicit CEvent(EventReset reset, bool signalled = false)
      : m_event(CreateEventW(nullptr, reset == EventReset::Manual, signalled, nullptr)) {
    if (!m_event) throw std::bad_alloc();
  }

  HANDLE get() const noexcept { return m_event.get(); }
  void Set() const noexcept { SetEvent(get()); }
  void Reset() const noexcept { ResetEvent(get()); }
  // False when the time ran out.
  bool Wait(DWORD timeoutMs = INFINITE) const noexcept {
    return WaitForSingleObject(get(), timeoutMs) == WAIT_OBJECT_0;
  }

private:
  UniqueHandle m_event;
};

}  // namespace RkUtils
