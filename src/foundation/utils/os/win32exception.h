#pragma once

#include <windows.h>

#include <exception>
#include <functional>

namespace RkUtils {

// A structured exception in the form of a C++ one.
class CWin32Exception : public std::exception {
public:
  explicit CWin32Exception(const EXCEPTION_RECORD& record) noexcept;
  CWin32Exception(const CWin32Exception& other) noexcept;
  ~CWin32Exception() override;

  virtual const wchar_t* GetDescription() const noexcept;
  const void* GetAddress() const noexcept { return m_address; }
  DWORD GetCode() const noexcept { return m_code; }

  // Whether one of these exists on any thread.
  static bool IsAnyPending() noexcept;

private:
  const void* const m_address;
  const DWORD m_code;
};

// A read or write of memory that was not allowed.
class CAccessViolation : public CWin32Exception {
public:
  explicit CAccessViolation(const EXCEPTION_RECORD& record) noexcept
      : CWin32Exception(record),
        m_write(record.ExceptionInformation[0] == EXCEPTION_WRITE_FAULT),
        m_dataAddress(record.ExceptionInformation[1]) {}

  bool IsWrite() const noexcept { return m_write; }
  ULONG_PTR GetDataAddress() const noexcept { return m_dataAddress; }

private:
  const bool m_write;
  const ULONG_PTR m_dataAddress;
};

[[noreturn]] void TranslateSeException(DWORD code, const EXCEPTION_RECORD& record);

// Calls `body`, and throws a CWin32Exception if it faults. Other threads are not affected.
//
// The frames of the body are abandoned rather than unwound: a fault can strike where the compiler expects no
// exception, and unwinding from there would end the process. So locks are taken around this call, not in it.
void CallWithSeTranslation(const std::function<void()>& body);

}  // namespace RkUtils
