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
  // Takes one count. When there is none it sleeps until there are `batch` of them, at least one, or until the
  // other object is signalled; a count that is there comes first.
  Outcome Take(HANDLE interruption, LONG batch = 1);
  // Takes one count if there is one, without waiting.
  bool TryTake();

private:
  DWORD Await(HANDLE interruption, LONG batch);

  std::atomic<LONG> m_count = 0;
  std::atomic<LONG> m_awaited = 0;  // The count at which the taker wants to be woken; 0 while it is awake.
  RkUtils::UniqueHandle m_wake;
};

}  // namespace RkIOStack
