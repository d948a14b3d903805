#include "iostack/connection/overlappedtransfer.h"

#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/scopeexit.h"
#include "iostack/ioerrors.h"

RK_LOG_MODULE(IOCommon);

namespace RkIOStack {

using RkLogging::LogFlag::kDebug;
using RkLogging::LogFlag::kError;

RkUtils::UniqueHandle CSpareEvent::Take() {
  const HANDLE kept = m_event.exchange(nullptr);
  return RkUtils::UniqueHandle(kept ? kept : CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

void CSpareEvent::Keep(RkUtils::UniqueHandle event) {
  event.reset(m_event.exchange(event.detach()));
}

constinit const COverlappedTransfer::Direction COverlappedTransfer::kRead = {
    .start = [](HANDLE device, void* buffer, DWORD size, DWORD* count,
                OVERLAPPED* overlapped) { return ReadFile(device, buffer, size, count, overlapped); },
    .call = L"ReadFile",
    .immediateSuccess = L"ReadFile (immediate) succeeded, *pulBytesRead",
    .laterSuccess = L"ReadFile (overlapped) succeeded, *pulBytesRead",
    .failureFlags = kError,
    .shortestSlice = 10,
    .pauseBeforeCancel = 100,
};

constinit const COverlappedTransfer::Direction COverlappedTransfer::kWrite = {
    .start = [](HANDLE device, void* buffer, DWORD size, DWORD* count,
                OVERLAPPED* overlapped) { return WriteFile(device, buffer, size, count, overlapped); },
    .call = L"WriteFile",
    .immediateSuccess = L"WriteFile succeeded, pulBytesWritten",
    .laterSuccess = L"WriteFile succeeded, pulBytesWritten",
    .failureFlags = kDebug,
    .shortestSlice = 0,
    .pauseBeforeCancel = 0,
};

COverlappedTransfer::COverlappedTransfer(const Direction& direction, HANDLE device, ULONG timeout,
                                         ULONG waitInterval, RkUtils::IProgressSink& progress)
    : m_direction(direction),
      m_device(device),
      m_deadline(timeout),
      m_waitInterval(waitInterval),
      m_progress(progress) {}

HRESULT COverlappedTransfer::Run(void* buffer, ULONG size, CSpareEvent& spareEvent) {
  RK_TRACE(trace);
  auto event = spareEvent.Take();
  if (!event) return trace.Fail(IOError_Fail, L"CreateEvent failed with err = %d", GetLastError());

  // A USB device may answer with an empty packet while it has nothing to say.
  HRESULT result;
  do {
    m_overlapped = {};
    m_overlapped.hEvent = event.get();
    result = Issue(buffer, size);
  } while (result == S_OK && m_count == 0 && !m_deadline.IsExpired());
  spareEvent.Keep(std::move(event));

  // A read that was cancelled at its deadline may have had bytes by then. The device will not send them
  // again.
  const bool timedOut = m_count == 0 && (result == S_OK || m_deadline.IsExpired());
  return trace.Return(timedOut ? IOError_Timeout : result);
}

HRESULT COverlappedTransfer::Issue(void* buffer, ULONG size) {
  RK_TRACE(trace);
  if (m_direction.start(m_device, buffer, size, &m_count, &m_overlapped)) {
    trace.Log(kDebug, L"%s = %d", m_direction.immediateSuccess, m_count);
    return S_OK;
  }
  if (GetLastError() == ERROR_IO_PENDING) return trace.Return(Await());

  trace.Log(m_direction.failureFlags, L"%s failed with %d", m_direction.call, GetLastError());
  m_refused = true;
  return trace.Return(IOError_Fail);
}

HRESULT COverlappedTransfer::Await() {
  m_pending = true;
  // The reporter is somebody else's code, and may throw.
  const RkUtils::ScopeExit settle([this] {
    if (m_pending) Cancel();
  });

  HRESULT result;
  do {
    result = WaitOneSlice();
    if (!m_progress.ReportStatus(0)) result = IOError_Aborted;
  } while (m_pending && result == S_OK && !m_deadline.IsExpired());

  return m_pending && Cancel() ? S_OK : result;
}

HRESULT COverlappedTransfer::WaitOneSlice() {
  RK_TRACE(trace);
  const DWORD slice =
      std::max(std::min(m_waitInterval, m_deadline.GetRemainingMs()), m_direction.shortestSlice);
  switch (WaitForSingleObject(m_overlapped.hEvent, slice)) {
    case WAIT_TIMEOUT: return S_OK;
    case WAIT_OBJECT_0:
      if (FetchResult()) return S_OK;
      trace.Log(m_direction.failureFlags, L"%s failed with %d", m_direction.call, GetLastError());
      break;
    default: trace.Log(kDebug, L"WaitForSingleObject failed with %d", GetLastError());
  }
  return trace.Return(IOError_Fail);
}

bool COverlappedTransfer::FetchResult() {
  RK_TRACE(trace);
  m_pending = false;
  if (!GetOverlappedResult(m_device, &m_overlapped, &m_count, TRUE)) return false;
  trace.Log(kDebug, L"%s = %d", m_direction.laterSuccess, m_count);
  return true;
}

// True when the transfer succeeded after all.
bool COverlappedTransfer::Cancel() {
  RK_TRACE(trace);
  if (m_direction.pauseBeforeCancel != 0) Sleep(m_direction.pauseBeforeCancel);
  if (!CancelIo(m_device)) trace.Error(L"CancelIO failed with error (%d)", GetLastError());

  // Cancelled or not, the system owns the record and the buffer until the operation has ended.
  if (FetchResult()) return true;
  if (GetLastError() != ERROR_OPERATION_ABORTED) {
    trace.Error(L"GetOverlappedResult returned (%d)", GetLastError());
  }
  return false;
}

}  // namespace RkIOStack
