#include "iostack/connection/readlock.h"

#include <new>

#include "foundation/logging/functiontrace.h"
#include "iostack/ioerrors.h"

RK_LOG_MODULE(IOCommon);

namespace RkIOStack {
namespace {

constexpr DWORD kSlice = 1000;
constexpr DWORD kLongestStall = 10000;

}  // namespace

CReadLock::CReadLock() : m_mutex(CreateMutexW(nullptr, FALSE, nullptr)) {
  if (!m_mutex) throw std::bad_alloc();
}

HRESULT CReadLock::Lock(RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  for (DWORD stalled = 0; stalled < kLongestStall;) {
    const uint32_t endedBefore = m_transfersEnded;
    const DWORD wait = WaitForSingleObject(m_mutex.get(), kSlice);
    if (wait == WAIT_FAILED) {
      return trace.Fail(IOError_Fail, L"WaitForSingleObject failed with %d", GetLastError());
    }
    if (wait != WAIT_TIMEOUT) return S_OK;

    if (progress && !progress->ReportStatus(0)) return trace.Return(IOError_Aborted);
    stalled = m_transfersStarted == endedBefore ? stalled + kSlice : 0;
  }
  return trace.Fail(IOError_ChannelLocked, L"The holder of the read lock has stopped reading");
}

}  // namespace RkIOStack
