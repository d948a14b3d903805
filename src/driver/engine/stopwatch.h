#pragma once

#include <windows.h>

namespace RkRestScan {

// The time since its construction, for the timing lines of the log. A value that belongs to one thread.
class CStopwatch {
public:
  DWORD Milliseconds() const { return GetTickCount() - m_start; }
  DWORD Seconds() const { return (Milliseconds() + 500) / 1000; }

private:
  const DWORD m_start = GetTickCount();
};

}  // namespace RkRestScan
