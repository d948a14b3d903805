/*
 * Lets traced sources compile without the logging library: results pass through unchanged and
 * messages are dropped.
 */
#pragma once

// Stands in for the trace scope, and logs nothing.

#include <windows.h>

// The assertion gives the semicolon after the macro something to end.
#define RK_LOG_MODULE(component) static_assert(true)
#define RK_TRACE(trace) [[maybe_unused]] ::RkLogging::CFunctionTrace trace

// The call is evaluated once, and trace goes unused.
#define RK_RETURN_IF_FAILED(trace, call)                              \
  do {                                                                \
    if (const HRESULT hrCall = (call); FAILED(hrCall)) return hrCall; \
  } while (false)

namespace RkLogging {

class CFunctionTrace {
public:
  HRESULT Return(HRESULT result) { return result; }
  HRESULT Fail(HRESULT result, const auto&...) { return result; }
  void Error(const auto&...) {}
  void Warning(const auto&...) {}
  void Info(const auto&...) {}
  void Detail(const auto&...) {}
};

}  // namespace RkLogging
