#pragma once

#include <windows.h>

#include <atomic>
#include <string_view>
#include <utility>

#include "sim/system/importredirect.h"

namespace Support {

template <class Function, class Handler>
class CThreadRedirect;

// A redirection that only the thread which made it notices, so it may end while the simulator's threads are
// in the middle of the same system call.
template <class Handler, class Result, class... Args>
class CThreadRedirect<Result(Args...), Handler> {
public:
  CThreadRedirect(std::string_view function, Handler handler)
      : m_handler(std::move(handler)), m_redirect(nullptr, function, Arm(function)) {}
  CThreadRedirect(const CThreadRedirect&) = delete;

private:
  using Real = Result (*)(Args...);

  void* Arm(std::string_view function) {
    s_real = reinterpret_cast<Real>(Sim::CImportRedirect::Target(nullptr, function));
    s_thread = GetCurrentThreadId();
    s_handler = &m_handler;
    return reinterpret_cast<void*>(&Call);
  }

  static Result Call(Args... args) {
    const Real real = s_real;
    return GetCurrentThreadId() == s_thread ? (*s_handler)(real, args...) : real(args...);
  }

  static inline std::atomic<Real> s_real;
  static inline std::atomic<DWORD> s_thread;
  static inline Handler* s_handler;

  Handler m_handler;
  Sim::CImportRedirect m_redirect;
};

template <class Function, class Handler>
[[nodiscard]] CThreadRedirect<Function, Handler> RedirectOnThisThread(std::string_view function,
                                                                      Handler handler) {
  return {function, std::move(handler)};
}

}  // namespace Support

// SIM_REDIRECT for the test program's calls on the current thread.
#define REDIRECT_ON_THIS_THREAD(function, ...) \
  Support::RedirectOnThisThread<decltype(::function)>(#function, __VA_ARGS__)
