#pragma once

#include <windows.h>

#include <atomic>
#include <list>
#include <string>

#include "foundation/logging/extmonitor.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/logging/logconfig.h"
#include "foundation/logging/sharedblock.h"

namespace RkLogging {

// Decides from the registry which lines of one component are written, how and where, and writes them. The
// driver's managers are static objects (see ManagerOf) that any thread may call. A log call never fails,
// throws or changes the last error.
//
// Lock order: the manager's lock, the store's lock, the store's mutex.
class CLogManager {
public:
  // Without a name, the component is called after the module that this code is in.
  explicit CLogManager(const wchar_t* componentName) noexcept;
  explicit CLogManager(const char* componentName) noexcept;
  virtual ~CLogManager();

  // False when no line with these flags can be written. Between two polls this takes no lock.
  bool IsEnabled(uint32_t flags) noexcept {
    if (!m_initialised.load(std::memory_order_acquire)) return false;
    if (IsPollDue()) Refresh();
    return m_filter.Admits(flags) || m_store->PerFileFilter().Admits(flags);
  }

  // In these three the scope may be null.
  template <class... Args>
  void Log(CFunctionTrace* scope, uint32_t flags, RkUtils::FormatString<Args...> format,
           const Args&... args) noexcept {
    if (!IsEnabled(flags)) return;
    try {
      RkUtils::WithVarargs([&](auto... plain) { LogVarargs(scope, flags, format.text, plain...); }, args...);
    } catch (const std::bad_alloc&) {
      // The line is lost.
    }
  }
  void LogString(CFunctionTrace* scope, uint32_t flags, std::wstring_view text, bool complete) noexcept;
  void LogFormatted(CFunctionTrace* scope, uint32_t flags, const wchar_t* format, va_list arguments) noexcept;
  // Takes back the indentation of a scope whose entry line deepened it.
  void Unindent(CFunctionTrace& scope) noexcept;

protected:
  virtual void ResetDefaultConfig();

private:
  static constexpr DWORD kDefaultPollPeriodMs = 30'000;

  void Init(std::wstring componentName);
  void LogVarargs(CFunctionTrace* scope, uint32_t flags, const wchar_t* format, ...) noexcept;

  // The settings.
  bool IsPollDue() const noexcept {
    return m_pollNow.load(std::memory_order_acquire) ||
           GetTickCount() - m_lastPoll.load(std::memory_order_relaxed) >
               m_pollPeriodMs.load(std::memory_order_relaxed);
  }
  void Refresh() noexcept;
  CLogConfig* LookUp(const CFunctionTrace* scope);
  void PollRegistry();
  void ReadRegistry();
  RkUtils::UniqueRegKey OpenComponentKey(const std::wstring& programPath) const;

  // The core.
  template <class Write>
  void WithConfig(const CFunctionTrace* scope, uint32_t flags, Write write) noexcept;
  void InternalLogFormattedString(CLogConfig& config, CFunctionTrace* scope, uint32_t flags,
                                  const wchar_t* format, va_list arguments);
  void InternalLogSimpleString(CLogConfig& config, CFunctionTrace* scope, uint32_t flags,
                               std::wstring_view text, bool complete);
  void WriteScopeLine(CLogConfig& config, CFunctionTrace& scope, uint32_t flags);
  void BeforeExitLine(const CLogConfig& config, CFunctionTrace& scope, std::wstring& message);
  void AfterEntryLine(const CLogConfig& config, CFunctionTrace& scope);
  void AfterExitLine(CLogConfig& config, CFunctionTrace& scope);
  std::wstring& Indentation();

  // The output.
  void OpenIfMarked(CLogConfig& config);
  void WriteHeader(CLogConfig& config);
  void WriteLine(CLogConfig& config, uint32_t flags, unsigned line, std::wstring_view text);
  void WriteToFile(const CLogConfig& config, const std::wstring& lead, std::wstring_view text);
  void QueueLine(std::wstring line);
  DWORD FlushQueue(HANDLE file);

  std::wstring m_componentName;
  std::wstring m_programName;
  CSharedBlock<CRegValuesBlock> m_storeBlock;
  CSharedBlock<CExtMonitorBlock> m_monitorBlock;
  CRegValuesBlock* m_store = nullptr;

  RkUtils::CCriticalSection m_lock;
  CLogConfig m_defaultConfig;
  int64_t m_lastLineTime = 0;
  // What the code that logs had as its last error, before the logging itself changed it.
  DWORD m_callerLastError = 0;
  std::list<std::wstring> m_queue;

  // All that IsEnabled reads.
  CLogFilter m_filter;
  std::atomic<bool> m_pollNow = true;
  std::atomic<DWORD> m_lastPoll = 0;
  std::atomic<DWORD> m_pollPeriodMs = kDefaultPollPeriodMs;
  std::atomic<bool> m_initialised = false;
};

}  // namespace RkLogging
