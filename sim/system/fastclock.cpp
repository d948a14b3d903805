#include "sim/system/fastclock.h"

#include <process.h>

#include "sim/system/systemfunction.h"
#include "sim/system/timeline.h"

namespace Sim {
namespace {

enum class Time { Real, Simulated };

// The waits below use the system's "Ex" functions, which nothing redirects. These have no such twin.
const auto g_enterCriticalSection = SIM_SYSTEM_FUNCTION(L"kernel32", EnterCriticalSection);
const auto g_getOverlappedResult = SIM_SYSTEM_FUNCTION(L"kernel32", GetOverlappedResult);
const auto g_createThread = SIM_SYSTEM_FUNCTION(L"kernel32", CreateThread);
const auto g_beginThread = SIM_SYSTEM_FUNCTION(L"msvcrt", _beginthreadex);

// Turns one long wait into short ones, between which the timeline learns that the thread is still idle.
template <class Poll>
DWORD Wait(Time time, DWORD milliseconds, Poll poll) {
  CTimeline& timeline = CTimeline::Instance();
  if (milliseconds == 0 || !timeline.IsRunning()) return poll(milliseconds);

  const auto now = [&] { return time == Time::Real ? GetTickCount64() : timeline.Now(); };
  const uint64_t deadline = milliseconds == INFINITE ? CTimeline::kNever : now() + milliseconds;
  uint64_t round = timeline.BeginPolling(time == Time::Real ? CTimeline::kNever : deadline);
  DWORD result = poll(CTimeline::kPollMs);
  while (result == WAIT_TIMEOUT && now() < deadline) {
    round = timeline.PollFailed(round);
    result = poll(CTimeline::kPollMs);
  }
  timeline.EndWait();
  return result;
}

DWORD WaitForHandles(Time time, DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds) {
  return Wait(time, milliseconds,
              [&](DWORD slice) { return WaitForMultipleObjectsEx(count, handles, all, slice, FALSE); });
}

DWORD WaitForHandle(Time time, HANDLE handle, DWORD milliseconds) {
  return Wait(time, milliseconds, [&](DWORD slice) { return WaitForSingleObjectEx(handle, slice, FALSE); });
}

void Pause(Time time, DWORD milliseconds) {
  Wait(time, milliseconds, [](DWORD slice) -> DWORD {
    SleepEx(slice, FALSE);
    return WAIT_TIMEOUT;
  });
}

void WatchedEnterCriticalSection(CRITICAL_SECTION* section) {
  if (TryEnterCriticalSection(section)) return;
  CTimeline::Instance().BeginBlocking(*section);
  g_enterCriticalSection(section);
  CTimeline::Instance().EndWait();
}

BOOL WatchedGetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait) {
  if (wait && !HasOverlappedIoCompleted(overlapped)) {
    WaitForHandle(Time::Real, overlapped->hEvent ? overlapped->hEvent : file, INFINITE);
  }
  return g_getOverlappedResult(file, overlapped, bytes, wait);
}

HANDLE WatchedCreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stack, LPTHREAD_START_ROUTINE entry,
                           void* argument, DWORD flags, DWORD* id) {
  const HANDLE thread = g_createThread(security, stack, entry, argument, flags, id);
  if (thread) CTimeline::Instance().AddThread(GetThreadId(thread));
  return thread;
}

uintptr_t WatchedBeginThread(void* security, unsigned stack, _beginthreadex_proc_type entry, void* argument,
                             unsigned flags, unsigned* id) {
  const uintptr_t thread = g_beginThread(security, stack, entry, argument, flags, id);
  if (thread) CTimeline::Instance().AddThread(GetThreadId(reinterpret_cast<HANDLE>(thread)));
  return thread;
}

void WatchThreads(HMODULE module, std::vector<CImportRedirect>& redirects) {
  redirects.push_back(SIM_REPLACE(module, EnterCriticalSection, WatchedEnterCriticalSection));
  redirects.push_back(SIM_REPLACE(module, GetOverlappedResult, WatchedGetOverlappedResult));
  redirects.push_back(SIM_REPLACE(module, CreateThread, WatchedCreateThread));
  redirects.push_back(SIM_REPLACE(module, _beginthreadex, WatchedBeginThread));
}

}  // namespace

CFastClock::CFastClock(DWORD factor, HMODULE module) {
  CTimeline::Instance().Start(factor);
  WatchThreads(module, m_redirects);
  m_redirects.push_back(SIM_REPLACE(module, GetTickCount, Simulated::GetTickCount));
  m_redirects.push_back(SIM_REPLACE(module, Sleep, Simulated::Sleep));
  m_redirects.push_back(SIM_REPLACE(module, WaitForSingleObject, Simulated::WaitForSingleObject));
  m_redirects.push_back(SIM_REPLACE(module, WaitForMultipleObjects, Simulated::WaitForMultipleObjects));
  if (!module || module == GetModuleHandleW(nullptr)) return;

  // The executable keeps real time, but the clock has to see its threads wait.
  WatchThreads(nullptr, m_redirects);
  m_redirects.push_back(SIM_REPLACE(nullptr, Sleep, Real::Sleep));
  m_redirects.push_back(SIM_REPLACE(nullptr, WaitForSingleObject, Real::WaitForSingleObject));
  m_redirects.push_back(SIM_REPLACE(nullptr, WaitForMultipleObjects, Real::WaitForMultipleObjects));
}

CFastClock::~CFastClock() {
  m_redirects.clear();
  CTimeline::Instance().Stop();
}

DWORD CFastClock::Now() const {
  return Simulated::GetTickCount();
}

void CFastClock::Advance(DWORD milliseconds) {
  CTimeline::Instance().Skip(milliseconds);
}

void CFastClock::SetTickCount(DWORD tickCount) {
  CTimeline::Instance().SetTickCount(tickCount);
}

DWORD Real::GetTickCount() {
  return DWORD(GetTickCount64());
}

void Real::Sleep(DWORD milliseconds) {
  Pause(Time::Real, milliseconds);
}

DWORD Real::WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForHandle(Time::Real, handle, milliseconds);
}

DWORD Real::WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds) {
  return WaitForHandles(Time::Real, count, handles, all, milliseconds);
}

DWORD Simulated::GetTickCount() {
  return CTimeline::Instance().TickCount();
}

void Simulated::Sleep(DWORD milliseconds) {
  Pause(Time::Simulated, milliseconds);
}

DWORD Simulated::WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForHandle(Time::Simulated, handle, milliseconds);
}

DWORD Simulated::WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds) {
  return WaitForHandles(Time::Simulated, count, handles, all, milliseconds);
}

}  // namespace Sim
