#pragma once

#include <gmock/gmock.h>

#include "foundation/logging/logmanager.h"
#include "sim/system/importredirect.h"
#include "tests/support/logcapture.h"

// Managers of its own, so that each test decides what their first poll finds, and a tick count that it moves.
class CLogFixture : public testing::Test {
protected:
  static constexpr DWORD kScopes =
      RkLogging::LogFlag::kEntry | RkLogging::LogFlag::kExit | RkLogging::LogFlag::kResult;
  static constexpr DWORD kPollPeriodMs = 30'000;

  // A log capture elsewhere may have left its settings.
  CLogFixture() { RegDeleteTreeW(HKEY_CURRENT_USER, Support::kLoggingKey); }
  ~CLogFixture() override { RegDeleteTreeW(HKEY_CURRENT_USER, Support::kLoggingKey); }

  static std::wstring BaseKey() { return Support::kLoggingKey; }
  static std::wstring ProgramKey() { return BaseKey() + L"\\foundation_tests.exe"; }
  static std::wstring ComponentKey() { return ProgramKey() + L"\\First"; }

  static void Set(const std::wstring& key, const wchar_t* name, DWORD value) {
    Support::SetNumber(HKEY_CURRENT_USER, key, name, value);
  }
  static void Set(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    Support::SetText(HKEY_CURRENT_USER, key, name, value);
  }

  static void LetTimePass(DWORD milliseconds) { s_skipped += milliseconds; }

  RkLogging::CLogManager m_first{L"First"};
  RkLogging::CLogManager m_second{"Second"};

private:
  static DWORD TickCount() { return GetTickCount64() + s_skipped; }

  static inline DWORD s_skipped = 0;
  const Sim::CImportRedirect m_clock = SIM_REPLACE(nullptr, GetTickCount, &TickCount);
};
