#pragma once

#include <windows.h>

#include <vector>

#include "sim/system/importredirect.h"

namespace Sim {

// Speeds up GetTickCount, Sleep, WaitForSingleObject and WaitForMultipleObjects for one module (null: the
// executable). There is one at a time. Make it before the threads that it is to watch, which includes the
// simulator's; any thread may call it.
//
// Only idle time is shortened. The clock gains on real time while every thread is in a wait and has looked,
// since anything last happened, and found nothing to do. While a thread computes, or has been woken but not
// yet scheduled, time passes at its usual rate, so a busy machine brings no time-out nearer than it would
// without this clock. It follows that:
// - a loop that polls without ever pausing is not sped up: end it with Advance;
// - a thread blocked where the clock cannot see it keeps time at its usual rate. It sees the calls above,
//   GetOverlappedResult, critical sections and the standard library's waits, but not synchronous I/O.
class CFastClock {
public:
  explicit CFastClock(DWORD factor = 100, HMODULE module = nullptr);
  CFastClock(const CFastClock&) = delete;
  ~CFastClock();

  // The module's tick count.
  DWORD Now() const;

  // Jumps ahead. Waits whose time has then run out end.
  void Advance(DWORD milliseconds);

  // Changes what the tick count reads without any time passing, for instance to just before it wraps.
  void SetTickCount(DWORD tickCount);

private:
  std::vector<CImportRedirect> m_redirects;
};

// The clock on the wall, whatever is redirected: for the limits that keep a failing test from hanging.
namespace Real {
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds);
}  // namespace Real

// The time of the module under test, which is real time while there is no CFastClock: for a simulated device
// that takes so long over something.
namespace Simulated {
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds);
}  // namespace Simulated

}  // namespace Sim
