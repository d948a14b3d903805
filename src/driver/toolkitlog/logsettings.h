#pragma once

#include <windows.h>

#include <string>

// The settings of one toolkit log.
struct LogSettings {
  static constexpr DWORD kToFile = 0x1;
  static constexpr DWORD kToDebugger = 0x2;

  // From the log's key under HKEY_LOCAL_MACHINE or, when there is none, from a file beside the host program.
  static LogSettings ReadConfig(const std::wstring& logName, DWORD defaultLevel);

  DWORD enabled = 0;
  DWORD level = 0;
  DWORD destination = 0;
  std::wstring file{};
  DWORD sizeKB = 0;
  DWORD rollCount = 0;
  bool keepOpen = true;
};
