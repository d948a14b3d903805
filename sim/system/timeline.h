#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "foundation/utils/os/sync.h"

namespace Sim {

// The time behind CFastClock and what each thread is doing, from which it follows when time may be skipped.
// There is one for the process and it is never destroyed, because a thread can stay in a wait after the clock
// has gone. Any thread may call it. It uses nothing that the clock redirects.
//
// Time is skipped in rounds. A round ends when every thread has polled once, from start to finish within the
// round, without success; a thread that starts or ends a wait begins the round afresh.
class CTimeline {
public:
  static constexpr uint64_t kNever = UINT64_MAX;
  static constexpr DWORD kPollMs = 1;

  static CTimeline& Instance();

  void Start(DWORD factor);
  void Stop();
  bool IsRunning() const { return m_factor != 0; }

  uint64_t Now() const { return GetTickCount64() + m_skipped; }
  DWORD TickCount() const { return DWORD(Now()) + m_tickOffset; }
  void Skip(DWORD milliseconds) { m_skipped += milliseconds; }
  void SetTickCount(DWORD tickCount) { m_tickOffset = tickCount - DWORD(Now()); }

  // Counts a thread as working from now until it waits or ends.
  void AddThread(DWORD threadId);

  // The calling thread's wait. Each of the first two returns the round in which its next poll starts.
  uint64_t BeginPolling(uint64_t deadline);
  uint64_t PollFailed(uint64_t round);
  // A wait for a lock, which does not poll: the thread is idle for as long as another one holds the lock.
  void BeginBlocking(const CRITICAL_SECTION& section);
  void EndWait();

private:
  enum class Activity { Working, Polling, Blocked };

  struct Thread {
    HANDLE handle = nullptr;
    Activity activity = Activity::Working;
    uint64_t deadline = kNever;
    uint64_t idleInRound = 0;
    const CRITICAL_SECTION* section = nullptr;
  };

  Thread& ThreadOf(DWORD threadId);
  uint64_t SetActivity(Activity activity, uint64_t deadline, const CRITICAL_SECTION* section = nullptr);
  bool IsEveryThreadIdle();
  void SkipIdleTime();

  std::atomic<DWORD> m_factor = 0;
  std::atomic<uint64_t> m_skipped = 0;
  std::atomic<DWORD> m_tickOffset = 0;

  RkUtils::CSlimLock m_lock;
  uint64_t m_round = 1;
  std::map<DWORD, Thread> m_threads;
};

}  // namespace Sim
