#pragma once

#include <windows.h>

namespace RkUtils {

// A time limit on the 32-bit tick count. It reckons with the time since its start, so the count may wrap at
// any moment. A value that belongs to one thread.
class CDeadlineTimer {
public:
  // A time-out of INFINITE never expires.
  explicit CDeadlineTimer(DWORD timeoutMs) noexcept : m_start(GetTickCount()), m_timeoutMs(timeoutMs) {}

  bool IsExpired(DWORD now = GetTickCount()) const noexcept {
    return m_timeoutMs != INFINITE && now - m_start >= m_timeoutMs;
  }

  // INFINITE without a limit and 0 once expired. Unless the end lies beyond the wrap it is one more than
  // what is left, so that a wait of this length does not end just short of the deadline.
  DWORD GetRemainingMs() const noexcept {
    if (m_timeoutMs == INFINITE) return INFINITE;
    const DWORD now = GetTickCount();
    if (IsExpired(now)) return 0;

    const DWORD end = m_start + m_timeoutMs;
    return end - now + (end < m_start ? 0 : 1);
  }

private:
  DWORD m_start;
  DWORD m_timeoutMs;
};

}  // namespace RkUtils
