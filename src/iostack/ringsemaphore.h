#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/utils/os/handle.h"

namespace RkIOStack {

// Counts the full or the empty buffers of a ring for the one thread that takes them; any thread may release
// one. It calls the kernel only to put that thread to sleep and to wake it, which keeps a page flowing at the
// speed of the channel.
class CRingSemaphore {
public:
  enum class Outcome { Taken, Interrupted, Failed };

  HRESULT Create(LONG count);
  void Release();
  // Waits for a count or for the other object; a count that is there comes first.
  Outcome Take(HANDLE interruption);

private:
  std::atomic<LONG> m_count = 0;  // -1 while the taker waits.
  RkUtils::UniqueHandle m_wake;
};

}  // namespace RkIOStack
