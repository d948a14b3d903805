/*
 * Traces one method from constructor to destructor: the entry line first, then an exit line with
 * the result that Return noted, the error code as it stands at that moment and the elapsed time.
 * CLog2 indents by the depth counter, which goes up after the entry line and down before the exit
 * line, so on a single thread both stand level and the lines between them deeper. Without a log
 * nothing is written or counted.
 */
#include "driver/toolkitlog/hresult2.h"

#include <atomic>

namespace {

using RkUtils::Format;

// Shared by all threads, so calls that run at the same time indent each other's lines. constinit
// sets it before any constructor of a static object can trace.
constinit std::atomic<unsigned> g_traceDepth = 0;

constexpr struct {
  // Unsigned because these values do not fit a signed HRESULT without narrowing; ResultNote casts
  // the result before it compares.
  ULONG result;
  const wchar_t* name;
} kResultNames[] = {
    {0x80040000, L"CORVANE_E_DEVICE_ABORT"},
    {0x8004000A, L"CORVANE_E_BDK_REDISCOVERY"},
    {0x8004000B, L"CORVANE_E_BDK_REDISCOVERY_NO_DEVICE"},
    {0x8004000C, L"CORVANE_E_BDK_REDISCOVERY_NO_NETWORK_DATA"},
    {0x8004000D, L"CORVANE_E_BDK_REDISCOVERY_MUTEX"},
    {0x8004000E, L"CORVANE_E_BDK_REDISCOVERY_LIBRARY"},
    {0x8004000F, L"CORVANE_E_BDK_REDISCOVERY_QWV"},
    {0x8004001E, L"CORVANE_E_SCONF_REJECTED"},
    {0x8004001F, L"CORVANE_E_SCONF_REDISCOVERY_BADNAME"},
    {0x80040020, L"CORVANE_E_SCONF_JRX_ERROR"},
    {0x80040021, L"CORVANE_E_SCONF_BUSY"},
    {0x80040222, L"CORVANE_E_SCONF_FIREWALL"},
    {0x80040032, L"CORVANE_E_BDR_GENERAL"},
    {0x80040033, L"CORVANE_E_BDR_JPEG"},
    {0x80040034, L"CORVANE_E_BDR_REALIGNMENT"},
    {0x80040035, L"CORVANE_E_BDR_IP"},
    {0x80040046, L"CORVANE_E_LAMP_FLATBED"},
    {0x80040047, L"CORVANE_E_LAMP_ADF"},
    {0x80040048, L"CORVANE_E_LAMP_VQZ"},
};

std::wstring ResultNote(HRESULT hr) {
  for (const auto& [result, name] : kResultNames) {
    if (result == static_cast<ULONG>(hr)) return Format(L" (%s)", name);
  }
  return {};
}

}  // namespace

CHRESULT2::CHRESULT2(CLog2* log, const wchar_t* function, ULONG session, const ULONG* errorCode,
                     uint32_t flags, const wchar_t* arguments) noexcept
    : m_function(function),
      m_session(session),
      m_errorCode(errorCode),
      m_flags(flags | CLog2::kMethods),
      m_log(log) {
  if (!m_log) return;
  TraceEntry(arguments);
  ++g_traceDepth;
}

CHRESULT2::~CHRESULT2() {
  if (!m_log) return;
  --g_traceDepth;
  TraceExit();
}

unsigned CHRESULT2::TraceDepth() noexcept {
  return g_traceDepth;
}

void CHRESULT2::TraceEntry(const wchar_t* arguments) const noexcept {
  m_log->Write(m_flags | CLog2::kNormal, true, [&] {
    std::wstring text =
        arguments ? Format(L"+++%s(%s): ", m_function, arguments) : Format(L"+++%s: ", m_function);
    if (m_session != 0) text += Format(L"SessionID=0x%x", m_session);
    return text + L'\n';
  });
}

void CHRESULT2::TraceExit() const noexcept {
  // Either sign of failure marks the line as an error, which a log that admits only errors still
  // shows, though it leaves out the entry line.
  const bool failed = FAILED(m_result) || (m_errorCode && *m_errorCode != CERR_NONE);
  m_log->Write(m_flags | (failed ? CLog2::kError : CLog2::kNormal), true, [&] {
    std::wstring text = Format(L"---%s: ", m_function);
    if (m_session != 0) text += Format(L"SessionID=0x: %x", m_session);
    if (m_result != S_OK) text += L"ERROR: ";
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    return text +
           Format(L"hr=0x%x%s, Elapsed: %ums\n", m_result, ErrorCodeText(), GetTickCount() - m_startTick);
  });
}

std::wstring CHRESULT2::ErrorCodeText() const {
  if (!m_errorCode) return {};
  // Without a session the line gives just the number, with no name for the result or the code.
  // With one, result 0x80040021 adds " (CORVANE_E_SCONF_BUSY)" before the error's name.
  if (m_session == 0) return Format(L", extended error=(%u)", *m_errorCode);

  const wchar_t* name = CorvaneErrorName(*m_errorCode);
  return Format(L"%s, CorvaneError=%s (%u)", ResultNote(m_result), name ? name : L"error string not defined",
                *m_errorCode);
}
