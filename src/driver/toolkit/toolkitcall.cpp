/*
 * Prepares the frame of a toolkit call: it clears the host's error code, builds the traced name
 * and finds the session for the handle.
 */
#include "driver/toolkit/toolkitcall.h"

#include <algorithm>
#include <string_view>

CToolkitCall::CToolkitCall(CLog2& log, const char* method, ULONG handle, ULONG* error, bool pointersGiven,
                           std::shared_ptr<CScannerSession> ownSession) noexcept
    : m_log(log),
      m_name(Qualify(method)),
      m_handle(handle),
      m_error(error),
      m_pointersGiven(pointersGiven),
      m_tracer(&log, Name(), handle, error, 0),
      m_session(std::move(ownSession)) {
  if (m_error) *m_error = CERR_NONE;
}

CToolkitCall::QualifiedName CToolkitCall::Qualify(const char* method) noexcept {
  constexpr std::string_view kClass = "CCorvaneRestScanner::";
  QualifiedName name{};
  const auto next = std::ranges::copy(kClass, name.begin()).out;
  // The class prefix takes 21 of the 64 characters, so at most 42 of the method's name are copied,
  // and the zeroed array keeps its terminating null.
  std::ranges::copy(std::string_view(method).substr(0, name.size() - kClass.size() - 1), next);
  return name;
}

// An object's engine serves the device that the object has opened, so no other session's handle is good
// there.
bool CToolkitCall::FindSession() {
  // The table is searched only when the object has no valid session of its own. m_session then
  // keeps the found record alive for the rest of the call.
  if (!m_session || !m_session->IsValid()) m_session = CScannerSession::FindSession(m_handle);
  return m_session && m_session->m_hSession == m_handle;
}
