#pragma once

#include <windows.h>

#include <string>

#include "driver/toolkitlog/logsettings.h"
#include "foundation/utils/os/handle.h"
#include "foundation/utils/os/sync.h"

// The file of a toolkit log, which other logs and processes may be writing too. When it outgrows its limit it
// is rolled into numbered copies. The log owns it, and any thread may append.
class CRollingLogFile {
public:
  explicit CRollingLogFile(const LogSettings& settings) : m_settings(settings) {}

  void Append(std::wstring_view text);

private:
  void Write(std::wstring_view text);
  LONGLONG CheckSize();
  void RollIfOverLimit(LONGLONG size);
  void RollFiles(DWORD count) const;

  const LogSettings& m_settings;

  RkUtils::CCriticalSection m_lock;
  RkUtils::UniqueHandle m_file;
  DWORD m_linesSinceCheck = 0;
  bool m_missedLastTurn = false;
};
