#include "iostack/ringsemaphore.h"

#include <iterator>

#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {

HRESULT CRingSemaphore::Create(LONG count) {
  RK_TRACE(trace);
  m_count = count;
  m_wake.reset(CreateSemaphoreW(nullptr, 0, 1, nullptr));
  return m_wake ? S_OK : trace.Fail(E_FAIL, L"Error creating semaphore (%d)", GetLastError());
}

void CRingSemaphore::Release() {
  if (m_count++ < 0) ReleaseSemaphore(m_wake.get(), 1, nullptr);
}

CRingSemaphore::Outcome CRingSemaphore::Take(HANDLE interruption) {
  if (m_count-- > 0) return Outcome::Taken;

  const HANDLE objects[] = {m_wake.get(), interruption};
  const DWORD signalled = WaitForMultipleObjects(DWORD(std::size(objects)), objects, FALSE, INFINITE);
  if (signalled == WAIT_OBJECT_0) return Outcome::Taken;

  if (LONG waiting = -1; m_count.compare_exchange_strong(waiting, 0)) {
    return signalled == WAIT_OBJECT_0 + 1 ? Outcome::Interrupted : Outcome::Failed;
  }
  // A release got in after the wait. Its wake-up must not be left for a later one.
  WaitForSingleObject(m_wake.get(), INFINITE);
  return Outcome::Taken;
}

}  // namespace RkIOStack
