#pragma once

#include <gmock/gmock.h>

#include "foundation/logging/logmanager.h"
#include "foundation/utils/format.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/pathutils.h"
#include "sim/system/importredirect.h"
#include "tests/support/logcapture.h"

namespace RkLogging {

// The per-file records live as long as the process's store, which the program's own managers hold open: a
// test-only reset.
struct CRegValuesBlockReset {
  static void ForgetPerFileRecords() {
    const std::wstring ownFile =
        RkUtils::CPathUtils::GetLastComponent(RkUtils::ModulePath(RkUtils::OwnModule()));
    CSharedBlock<CRegValuesBlock> block;
    block.Attach(ownFile.substr(0, ownFile.rfind(L'.')) + RkUtils::Format(L"[%ld]", GetCurrentProcessId()));
    CRegValuesBlock* store = block.get();
    if (!store) return;
    const RkUtils::CAutoCriticalSection lock(store->Lock());
    store->m_perFile.clear();
    store->UpdatePerFileFilter();
  }
};

}  // namespace RkLogging

// Managers of its own, so that each test decides what their first poll finds, and a tick count that it moves.
class CLogFixture : public testing::Test {
protected:
  static constexpr DWORD kScopes =
      RkLogging::LogFlag::kEntry | RkLogging::LogFlag::kExit | RkLogging::LogFlag::kResult;
  static constexpr DWORD kPollPeriodMs = 30'000;

  // Each test starts, and leaves the tests after it, with no settings and no per-file records.
  CLogFixture() { Forget(); }
  ~CLogFixture() override { Forget(); }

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
  static void Forget() {
    RegDeleteTreeW(HKEY_CURRENT_USER, Support::kLoggingKey);
    RkLogging::CRegValuesBlockReset::ForgetPerFileRecords();
  }

  static DWORD TickCount() { return GetTickCount64() + s_skipped; }

  static inline DWORD s_skipped = 0;
  const Sim::CImportRedirect m_clock = SIM_REPLACE(nullptr, GetTickCount, &TickCount);
};
