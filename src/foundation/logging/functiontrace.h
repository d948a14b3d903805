#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/logging/logflags.h"
#include "foundation/logging/logmodule.h"
#include "foundation/utils/format.h"

// Once in every source file that traces: names the component whose log manager it uses.
#define RK_LOG_MODULE(component)                                 \
  static constexpr ::RkLogging::CLogModule kLogModule{__FILE__}; \
  static constexpr auto kLogComponent = ::RkLogging::Component::component

// The first statement of a function: opens its trace scope.
#define RK_TRACE(trace)                                                                  \
  ::RkLogging::CFunctionTrace trace(&::RkLogging::ManagerOf(kLogComponent), &kLogModule, \
                                    __PRETTY_FUNCTION__, __LINE__)

// The same, with a format and the function's arguments for the entry line.
#define RK_TRACE_ARGS(trace, ...)                                                        \
  ::RkLogging::CFunctionTrace trace(&::RkLogging::ManagerOf(kLogComponent), &kLogModule, \
                                    __PRETTY_FUNCTION__, __LINE__, S_OK, false, __VA_ARGS__)

// RK_TRACE for a template in a header, where there can be no RK_LOG_MODULE.
#define RK_TRACE_IN(trace, component) \
  RK_LOG_MODULE(component);           \
  RK_TRACE(trace)

#define RK_RETURN_IF_FAILED(trace, call)                                              \
  do {                                                                                \
    if (const HRESULT hrCall = (call); FAILED(hrCall)) return (trace).Return(hrCall); \
  } while (false)

namespace RkLogging {

// Logs a function's entry, its exit, its result and the lines between them. It lives on the stack of that
// function and belongs to its thread. No operation throws or changes the last error, and while logging is
// off none of them allocates, formats or calls the kernel.
class CFunctionTrace {
public:
  // `signature` is the function's qualified name, with or without its types; it is not copied. With no
  // manager the scope is silent; with no module it follows the manager's default settings.
  CFunctionTrace(CLogManager* manager, const CLogModule* module, const char* signature,
                 unsigned line) noexcept;

  template <class... Args>
  CFunctionTrace(CLogManager* manager, const CLogModule* module, const char* signature, unsigned line,
                 HRESULT result, bool unhandled, RkUtils::FormatString<Args...> format,
                 const Args&... args) noexcept
      : CFunctionTrace(manager, module, signature, result, unhandled) {
    if (*format.text == L'\0') {
      LogName(LogFlag::kEntry, line, {});
    } else if (IsEnabled(kEntryWithArguments)) {
      LogName(kEntryWithArguments, line, L", ", false);
      LogVarargs(kEntryWithArguments, line, format.text, args...);
    }
  }

  ~CFunctionTrace();

  CFunctionTrace(const CFunctionTrace&) = delete;
  CFunctionTrace& operator=(const CFunctionTrace&) = delete;

  // Notes the function's result for the exit lines and hands it on.
  HRESULT Return(HRESULT result) noexcept { return m_result = result; }

  // Return, after an error line.
  template <class... Args>
  HRESULT Fail(HRESULT result, RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Error(std::move(format), args...);
    return Return(result);
  }

  // For a catch block: logs the exception and returns E_OUTOFMEMORY for a failed allocation, a COM error's
  // own code, and `otherwise` for the rest.
  HRESULT ReturnCaught(HRESULT otherwise = E_FAIL,
                       std::source_location where = std::source_location::current()) noexcept;

  template <class... Args>
  void Log(uint32_t flags, RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    if (IsEnabled(flags)) LogVarargs(flags, format.line, format.text, args...);
  }

  template <class... Args>
  void Error(RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Log(LogFlag::kError, std::move(format), args...);
  }

  template <class... Args>
  void Warning(RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Log(LogFlag::kWarning, std::move(format), args...);
  }

  template <class... Args>
  void Info(RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Log(LogFlag::kInfo, std::move(format), args...);
  }

  template <class... Args>
  void Detail(uint32_t level, RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Log(LogFlag::Detail(level), std::move(format), args...);
  }

  // Adds a text to the line being assembled, and writes the line when it is `complete`.
  void LogString(uint32_t flags, unsigned line, std::wstring_view text, bool complete) noexcept;

  // False when a line with these flags will not be written. Guards arguments that are costly to prepare.
  bool IsEnabled(uint32_t flags) const noexcept;

  // "A::CList<T>::Add" has the class part "CList" and the short name "CList::Add".
  static void ParseFunctionName(std::wstring_view fullName, std::wstring& classPart, std::wstring& shortName);

private:
  friend class CLogManager;

  enum class ExceptionState { None = 0, Handled = 2, Unhandled = 3 };

  static constexpr uint32_t kEntryWithArguments = LogFlag::kEntry | LogFlag::kArguments;

  CFunctionTrace(CLogManager* manager, const CLogModule* module, const char* signature, HRESULT result,
                 bool unhandled) noexcept;

  template <class... Args>
  void LogVarargs(uint32_t flags, unsigned line, const wchar_t* format, const Args&... args) noexcept {
    try {
      RkUtils::WithVarargs([&](auto... plain) { LogFormatted(flags, line, format, plain...); }, args...);
    } catch (...) {
      // There was no memory to copy an argument. The line is lost and the caller goes on.
    }
  }

  void LogFormatted(uint32_t flags, unsigned line, const wchar_t* format, ...) noexcept;
  void LogName(uint32_t flags, unsigned line, std::wstring_view suffix, bool complete = true) noexcept;
  const std::wstring& ShortName();

  HRESULT m_result;
  const CLogModule* const m_module;
  ExceptionState m_exceptionState;
  unsigned m_line = 0;
  CLogManager* const m_manager;
  int64_t m_startTime = 0;
  std::wstring m_message;
  const char* const m_signature;
  bool m_namesParsed = false;
  std::wstring m_classPart;
  std::wstring m_shortName;
  // Whether the entry line deepened the indentation, which the exit must undo even when its line is not
  // written.
  bool m_indented = false;
};

}  // namespace RkLogging
