#pragma once

#include <array>
#include <initializer_list>
#include <memory>

#include "corvane.h"
#include "driver/toolkit/scannersession.h"
#include "driver/toolkitlog/hresult2.h"
#include "driver/toolkitlog/log2.h"
#include "foundation/utils/os/comapartment.h"

// The frame around a toolkit method. It traces the call, tests the host's pointers, makes the checks that the
// method asks for, keeps the session alive meanwhile and lets no exception out. It is a temporary of the
// calling thread; the method's body receives it as its argument.
class CToolkitCall {
public:
  using Pointers = std::initializer_list<const void*>;

  // `ownSession` is the session that the called object has opened, if any.
  CToolkitCall(CLog2& log, const char* method, ULONG handle, ULONG* error, bool pointersGiven,
               std::shared_ptr<CScannerSession> ownSession) noexcept;

  template <class Body>
  HRESULT Run(Body body) noexcept {
    try {
      return m_tracer.Return(m_pointersGiven ? body(*this) : E_POINTER);
    } catch (const std::bad_alloc&) {
      return m_tracer.Return(Fail(CERR_OUT_OF_MEMORY));
    } catch (...) {
      return m_tracer.Return(Fail(CERR_UNKNOWN));
    }
  }

  template <class Body>
  HRESULT WithSession(Body body) noexcept {
    return Run([&](CToolkitCall&) { return FindSession() ? body(*this) : Fail(CERR_INVALID_SESSION); });
  }

  // For a body that must not wait for another thread's scan, and so touches neither the state nor the device.
  template <class Body>
  HRESULT WithLockOutOfTurn(Body body) noexcept {
    return WithSession(
        [&](CToolkitCall&) { return m_session->IsLocked() ? body(*this) : Fail(CERR_SCANNER_NOT_LOCKED); });
  }

  template <class Body>
  HRESULT WithLock(Body body) noexcept {
    return WithLockOutOfTurn([&](CToolkitCall&) {
      const RkUtils::CAutoCriticalSection turn(m_session->m_csTurn);
      return m_session->IsValid() ? body(*this) : Fail(CERR_INVALID_SESSION);
    });
  }

  const wchar_t* Name() const { return m_name.data(); }
  CScannerSession& Session() const { return *m_session; }
  SessionState& State() const { return m_session->m_State; }

  // Gives the host the error code and hands the result on.
  HRESULT Fail(ULONG code, HRESULT result = E_FAIL) const noexcept {
    if (m_error) *m_error = code;
    return result;
  }

  template <class... Args>
  void Log(RkUtils::FormatString<Args...> format, const Args&... args) const {
    m_log.Logf(std::move(format), args...);
  }

  // Fail, after a log line.
  template <class... Args>
  HRESULT Refuse(ULONG code, RkUtils::FormatString<Args...> format, const Args&... args) const {
    Log(std::move(format), args...);
    return Fail(code);
  }

private:
  using QualifiedName = std::array<wchar_t, 64>;

  static QualifiedName Qualify(const char* method) noexcept;
  bool FindSession();

  // The device's documents need COM. A host thread without it could not even cancel the device's job.
  const RkUtils::CComApartment m_apartment{COINIT_MULTITHREADED};
  CLog2& m_log;
  const QualifiedName m_name;
  const ULONG m_handle;
  ULONG* const m_error;
  const bool m_pointersGiven;
  CHRESULT2 m_tracer;
  std::shared_ptr<CScannerSession> m_session;
};
