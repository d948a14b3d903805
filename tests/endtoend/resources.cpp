/*
 * Counts what the process holds and compares two such counts, so that a test can tell whether
 * repeated work leaks. Measure runs the four counters three times and keeps the lowest values, and
 * ExpectNoGrowth allows each of them a fixed margin, which is zero for threads.
 */
#include "tests/endtoend/resources.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>
#include <span>

#include "foundation/utils/os/handle.h"
#include "sim/system/fastclock.h"

namespace Support {
namespace {

// The simulator holds on to its last exchanges, and a heap does not give back all that it could.
constexpr Resources kAllowedGrowth = {
    .handles = 4, .threads = 0, .heapBytes = 4 << 10, .committedBytes = 4 << 20};

// Wine's GetProcessHandleCount always answers 0. Handles are small multiples of four, lowest free first.
int64_t CountHandles() {
  // The search ends once no handle has turned up within 2000 of the last one found. A handle
  // beyond such a gap is not counted.
  constexpr uintptr_t kLongestGap = 4 * 500;
  int64_t count = 0;
  for (uintptr_t value = 4, last = 0; value - last < kLongestGap; value += 4) {
    DWORD flags;
    if (!GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) continue;
    ++count;
    last = value;
  }
  return count;
}

int64_t CountThreads() {
  // The snapshot holds the threads of the whole system, whatever process is named, so the loop has
  // to compare owners.
  const RkUtils::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 thread{};
  // Thread32First fails unless the size is filled in.
  thread.dwSize = sizeof(thread);
  int64_t count = 0;
  for (BOOL more = Thread32First(snapshot.get(), &thread); more;
       more = Thread32Next(snapshot.get(), &thread)) {
    count += thread.th32OwnerProcessID == GetCurrentProcessId();
  }
  return count;
}

int64_t CountHeapBytes() {
  std::array<HANDLE, 256> heaps;
  // GetProcessHeaps returns the number of heaps that exist, which can exceed the room in the
  // array.
  const size_t heapCount = std::min<size_t>(GetProcessHeaps(heaps.size(), heaps.data()), heaps.size());
  int64_t bytes = 0;
  for (const HANDLE heap : std::span(heaps).first(heapCount)) {
    // Keeps other threads from changing the heap during the walk, which starts at the beginning
    // because entry is zeroed.
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return bytes;
}

int64_t CountCommittedBytes() {
  int64_t bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  // Starts at address zero and goes from region to region until VirtualQuery fails above the
  // process's address space.
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof(region)); at += region.RegionSize) {
    if (region.State == MEM_COMMIT) bytes += region.RegionSize;
  }
  return bytes;
}

}  // namespace

Resources Resources::Measure() {
  Resources least = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
  for (int look = 0; look < 3; ++look) {
    // Waits in real time, as a simulated clock may be running much faster.
    Sim::Real::Sleep(200);
    // Each minimum is taken by itself, so the four may come from different rounds.
    least = {std::min(least.handles, CountHandles()), std::min(least.threads, CountThreads()),
             std::min(least.heapBytes, CountHeapBytes()),
             std::min(least.committedBytes, CountCommittedBytes())};
  }
  return least;
}

void ExpectNoGrowth(const Resources& before, const Resources& after) {
  EXPECT_LE(after.handles - before.handles, kAllowedGrowth.handles);
  EXPECT_LE(after.threads - before.threads, kAllowedGrowth.threads);
  EXPECT_LE(after.heapBytes - before.heapBytes, kAllowedGrowth.heapBytes);
  EXPECT_LE(after.committedBytes - before.committedBytes, kAllowedGrowth.committedBytes);
}

}  // namespace Support
