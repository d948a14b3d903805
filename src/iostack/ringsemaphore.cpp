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
  if (++m_count == m_awaited) ReleaseSemaphore(m_wake.get(), 1, nullptr);
}

CRingSemaphore::Outcome CRingSemaphore::Take(HANDLE interruption, LONG batch) {
  if (m_count == 0) {
    const DWORD signalled = Await(interruption, batch);
    if (m_count == 0) return signalled == WAIT_OBJECT_0 + 1 ? Outcome::Interrupted : Outcome::Failed;
  }
  --m_count;
  return Outcome::Taken;
}

bool CRingSemaphore::TryTake() {
  if (m_count == 0) return false;
  --m_count;
  return true;
}

// Either the release that completes the batch sees what is awaited, or the loop sees its count. When both do,
// a wake-up is left over, and costs a later wait one more round.
DWORD CRingSemaphore::Await(HANDLE interruption, LONG batch) {
  const HANDLE objects[] = {m_wake.get(), interruption};
  DWORD signalled = WAIT_OBJECT_0;
  m_awaited = batch;
  while (m_count < batch && signalled == WAIT_OBJECT_0) {
    signalled = WaitForMultipleObjects(DWORD(std::size(objects)), objects, FALSE, INFINITE);
  }
  m_awaited = 0;
  return signalled;
}

}  // namespace RkIOStack
