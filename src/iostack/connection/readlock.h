#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "foundation/utils/os/handle.h"
#include "foundation/utils/progress.h"
#include "foundation/utils/scopeexit.h"

namespace RkIOStack {

// The recursive lock that keeps a connection's readers apart. It belongs to the connection, and any thread
// may call it.
//
// A page's worker keeps it while it waits for room in the ring, and the thread that would make room may be
// the very one that asks for it. So a thread waits only for as long as the holder is busy with the device.
// It is a mutex, which serves waiters in turn: a critical section would let a polling thread keep them out.
class CReadLock {
public:
  // Throws std::bad_alloc when the system has no mutex to give.
  CReadLock();

  HRESULT Lock(RkUtils::IProgressSink* progress);
  void Unlock() { ReleaseMutex(m_mutex.get()); }

  // To be kept for the length of each read and write.
  [[nodiscard]] auto NoteTransfer() {
    ++m_transfersStarted;
    return RkUtils::ScopeExit([this] { ++m_transfersEnded; });
  }

private:
  const RkUtils::UniqueHandle m_mutex;
  std::atomic<uint32_t> m_transfersStarted = 0;
  std::atomic<uint32_t> m_transfersEnded = 0;
};

}  // namespace RkIOStack
