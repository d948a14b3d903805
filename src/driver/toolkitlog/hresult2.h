#pragma once

#include <windows.h>

#include "driver/toolkitlog/log2.h"

// Writes the "+++" and "---" lines around a toolkit method, the second with its result, the error code that
// it hands to the host and the time that it took. It lives on the method's stack.
class CHRESULT2 {
public:
  // The log and the error code may be null, and a session of 0 is none. Nothing is copied. `arguments`, when
  // given, is shown after the name in the entry line.
  CHRESULT2(CLog2* log, const wchar_t* function, ULONG session = 0, const ULONG* errorCode = nullptr,
            uint32_t flags = 0, const wchar_t* arguments = nullptr)
  noexcept;
  ~CHRESULT2();

  CHRESULT2(const CHRESULT2&) = delete;
  CHRESULT2& operator=(const CHRESULT2&) = delete;

  // Notes the method's result for the exit line and hands it on.
  HRESULT Return(HRESULT result) noexcept { return m_result = result; }

  // How many of these scopes are open, on all threads and logs together.
  static unsigned TraceDepth() noexcept;

private:
  void TraceEntry(const wchar_t* arguments) const noexcept;
  void TraceExit() const noexcept;
  std::wstring ErrorCodeText() const;

  HRESULT m_result = S_OK;
  const wchar_t* const m_function;
  const DWORD m_startTick = GetTickCount();
  const ULONG m_session;
  const ULONG* const m_errorCode;
  const uint32_t m_flags;
  CLog2* const m_log;
};
