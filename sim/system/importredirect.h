#pragma once

#include <windows.h>

#include <string_view>
#include <utility>
#include <vector>

namespace Sim {

// Points one module's imports of a function at a replacement for as long as the object lives. A null module
// is the executable. A module that does not import the function is left as it is. Redirections of the same
// function nest, and end in the opposite order; the module must stay loaded until they have.
class CImportRedirect {
public:
  CImportRedirect(HMODULE module, std::string_view function, void* replacement);
  CImportRedirect(CImportRedirect&&) = default;
  ~CImportRedirect();

  // What the module calls for the function at present; null when it does not import it.
  static void* Target(HMODULE module, std::string_view function);

private:
  struct Slot {
    void** address;
    void* previous;
  };

  std::vector<Slot> m_slots;
};

template <class Function, class Handler>
class CCallRedirect;

// A redirection to a lambda, made with SIM_REDIRECT or SIM_FAIL. The lambda runs on whichever thread makes
// the call, so the object must outlive the calls of other threads.
template <class Handler, class Result, class... Args>
class CCallRedirect<Result(Args...), Handler> {
public:
  CCallRedirect(HMODULE module, std::string_view function, Handler handler)
      : m_handler(std::move(handler)),
        m_real(reinterpret_cast<Real>(CImportRedirect::Target(module, function))),
        m_redirect(module, function, Arm()) {}
  CCallRedirect(const CCallRedirect&) = delete;

private:
  using Real = Result (*)(Args...);

  void* Arm() {
    s_instance = this;
    return reinterpret_cast<void*>(&Call);
  }

  static Result Call(Args... args) { return s_instance->m_handler(s_instance->m_real, args...); }

  // Every lambda has a type of its own, so there is one of these for each place that redirects.
  static inline CCallRedirect* s_instance = nullptr;

  Handler m_handler;
  Real m_real;
  CImportRedirect m_redirect;
};

template <class Function, class Handler>
[[nodiscard]] CCallRedirect<Function, Handler> RedirectCalls(HMODULE module, std::string_view function,
                                                             Handler handler) {
  return {module, function, std::move(handler)};
}

// A CImportRedirect to a plain function, whose signature is checked against the system's.
template <class Function>
[[nodiscard]] CImportRedirect RedirectImport(HMODULE module, std::string_view function,
                                             Function* replacement) {
  return {module, function, reinterpret_cast<void*>(replacement)};
}

}  // namespace Sim

// Sends a module's calls to a lambda, which receives the function it replaces and then the arguments:
//   auto counting = SIM_REDIRECT(nullptr, SetEvent, [&](auto real, HANDLE event) {
//     ++calls;
//     return real(event);
//   });
#define SIM_REDIRECT(module, function, ...) \
  ::Sim::RedirectCalls<decltype(::function)>(module, #function, __VA_ARGS__)

// Makes a module's calls return a result and leave a last error:
//   auto failing = SIM_FAIL(nullptr, CreateEventW, nullptr, ERROR_NOT_ENOUGH_MEMORY);
#define SIM_FAIL(module, function, result, lastError)                               \
  SIM_REDIRECT(module, function, [value = (result), error = (lastError)](auto...) { \
    ::SetLastError(error);                                                          \
    return value;                                                                   \
  })

// Sends a module's calls to a plain function.
#define SIM_REPLACE(module, function, replacement) \
  ::Sim::RedirectImport<decltype(::function)>(module, #function, replacement)
