#include "sim/system/timeline.h"

#include <algorithm>
#include <stdexcept>

namespace Sim {
namespace {

bool HasEnded(HANDLE thread) {
  return WaitForSingleObjectEx(thread, 0, FALSE) != WAIT_TIMEOUT;
}

bool IsHeldByAnother(const volatile CRITICAL_SECTION& section, DWORD threadId) {
  const DWORD owner = HandleToULong(section.OwningThread);
  return owner != 0 && owner != threadId;
}

}  // namespace

CTimeline& CTimeline::Instance() {
  static auto* const timeline = new CTimeline;
  return *timeline;
}

void CTimeline::Start(DWORD factor) {
  if (factor == 0) throw std::invalid_argument("a fast clock needs a factor of at least 1");
  if (m_factor.exchange(factor) != 0) throw std::logic_error("there is a fast clock already");
  AddThread(GetCurrentThreadId());
}

void CTimeline::Stop() {
  const RkUtils::CAutoSlimLock lock(m_lock);
  m_factor = 0;
  for (const auto& [id, thread] : m_threads) CloseHandle(thread.handle);
  m_threads.clear();
  // The skipped time stays, so that a wait which outlasts the clock keeps its deadline.
  m_tickOffset = -DWORD(m_skipped);
}

void CTimeline::AddThread(DWORD threadId) {
  const RkUtils::CAutoSlimLock lock(m_lock);
  if (IsRunning()) ThreadOf(threadId);
  ++m_round;
}

uint64_t CTimeline::BeginPolling(uint64_t deadline) {
  return SetActivity(Activity::Polling, deadline);
}

void CTimeline::BeginBlocking(const CRITICAL_SECTION& section) {
  SetActivity(Activity::Blocked, kNever, &section);
}

void CTimeline::EndWait() {
  SetActivity(Activity::Working, kNever);
}

uint64_t CTimeline::PollFailed(uint64_t round) {
  const RkUtils::CAutoSlimLock lock(m_lock);
  const auto thread = m_threads.find(GetCurrentThreadId());
  if (thread == m_threads.end()) return m_round;

  thread->second.idleInRound = round;
  if (IsEveryThreadIdle()) {
    SkipIdleTime();
    ++m_round;
  }
  return m_round;
}

CTimeline::Thread& CTimeline::ThreadOf(DWORD threadId) {
  Thread& thread = m_threads[threadId];
  if (!thread.handle) thread.handle = OpenThread(SYNCHRONIZE, FALSE, threadId);
  return thread;
}

uint64_t CTimeline::SetActivity(Activity activity, uint64_t deadline, const CRITICAL_SECTION* section) {
  const DWORD lastError = GetLastError();
  const RkUtils::CAutoSlimLock lock(m_lock);
  if (IsRunning()) {
    Thread& thread = ThreadOf(GetCurrentThreadId());
    thread.activity = activity;
    thread.deadline = deadline;
    thread.section = section;
  }
  SetLastError(lastError);
  return ++m_round;
}

bool CTimeline::IsEveryThreadIdle() {
  for (auto entry = m_threads.begin(); entry != m_threads.end();) {
    const Thread& thread = entry->second;
    if (thread.activity == Activity::Working) {
      if (!HasEnded(thread.handle)) return false;
      CloseHandle(thread.handle);
      m_threads.erase(entry);
      // Its end is news to a thread that waits for it.
      ++m_round;
      return false;
    }
    if (thread.activity == Activity::Polling && thread.idleInRound != m_round) return false;
    if (thread.activity == Activity::Blocked && !IsHeldByAnother(*thread.section, entry->first)) return false;
    ++entry;
  }
  return true;
}

// Never skips past a deadline, so waits end in the order in which they would in real time.
void CTimeline::SkipIdleTime() {
  const uint64_t now = Now();
  uint64_t until = now + (m_factor - 1) * kPollMs;
  for (const auto& [id, thread] : m_threads) until = std::min(until, thread.deadline);
  if (until > now) m_skipped += until - now;
}

}  // namespace Sim
