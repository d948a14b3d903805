#pragma once

#include <windows.h>

namespace RkLogging {

// Puts the thread's last error back when its scope ends, so that a caller may log before it reads the error.
class CLastErrorSaver {
public:
  CLastErrorSaver() = default;
  ~CLastErrorSaver() { SetLastError(m_lastError); }

  CLastErrorSaver(const CLastErrorSaver&) = delete;
  CLastErrorSaver& operator=(const CLastErrorSaver&) = delete;

  DWORD Value() const noexcept { return m_lastError; }

private:
  const DWORD m_lastError = GetLastError();
};

}  // namespace RkLogging
