// The device session that stays open between the host's calls, and the thread that closes it.

#include "driver/engine/restscan2.h"

RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using RkLogging::LogFlag::kDebug;
using RkUtils::CAutoCriticalSection;

namespace {

// After this long without a lock or a read, other programs get the device back.
constexpr DWORD kSessionIdleDelayMs = 30000;
constexpr DWORD kReadSignalIntervalMs = 100;

}  // namespace

void CRestScan2::Lock() {
  RK_TRACE(trace);
  if (m_lLockCount++ == 0) OpenIOSession();
  m_hActivityEvent.Set();
}

void CRestScan2::Unlock() {
  RK_TRACE(trace);
  int count = m_lLockCount;
  while (count > 0 && !m_lLockCount.compare_exchange_weak(count, count - 1)) continue;
}

// Waking the thread costs more than reading a line does, and a host may read thousands a second.
void CRestScan2::NoteRead() {
  if (!m_nextReadSignal.IsExpired()) return;
  m_nextReadSignal = RkUtils::CDeadlineTimer(kReadSignalIntervalMs);
  m_hActivityEvent.Set();
}

void CRestScan2::OpenIOSession() {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(m_csBinding);
  if (!m_pIScanService || m_bIOSessionOpen) return;

  if (!m_hIOSessionThread.get() && FAILED(m_hIOSessionThread.Start([this] { LazyIOSessionUnlock(); }))) {
    trace.Error(L"Unable to create lazy IO session unlock thread!!");
  }
  const HRESULT hr = m_pIScanService->OpenSession(nullptr, 0);
  m_bIOSessionOpen = SUCCEEDED(hr);
  if (FAILED(hr)) {
    trace.Error(L"Session Idle Delay reached:  Failed OpenSession() in ServiceModelBase hr = 0x%08X", hr);
  }
}

void CRestScan2::CloseIOSession() {
  RK_TRACE(trace);
  const HRESULT hr = m_pIScanService->CloseSession();
  m_bIOSessionOpen = FAILED(hr);
  if (FAILED(hr)) trace.Error(L"Failed CloseSession() in LazyIOSessionUnlock hr = 0x%08X", hr);
}

// The session is closed whatever the lock count is. A scan job opens one of its own, so a scan goes on.
void CRestScan2::LazyIOSessionUnlock() {
  RK_TRACE(trace);
  const HANDLE events[] = {m_hStopEvent.get(), m_hActivityEvent.get()};
  for (;;) {
    trace.Log(kDebug, L"Entering wait for LazyIOSessionUnlock");
    const DWORD woken = WaitForMultipleObjects(std::size(events), events, FALSE, kSessionIdleDelayMs);
    if (woken == WAIT_OBJECT_0) return;
    if (woken != WAIT_TIMEOUT) continue;

    const CAutoCriticalSection lock(m_csBinding);
    if (!m_pIScanService) {
      trace.Log(kDebug, L"m_pIScanService is NULL, ignore session idle delay (should never get here)");
    } else if (!m_bIOSessionOpen) {
      trace.Log(kDebug, L"Session idle delay reached but session not locked, do nothing");
    } else {
      trace.Log(kDebug, L"Session idle delay reached, lazy unlock of session");
      CloseIOSession();
    }
  }
}

}  // namespace RkRestScan
