#pragma once

#include <cstdint>

namespace Support {

// What this process holds, the simulator's share included.
struct Resources {
  int64_t handles = 0;
  int64_t threads = 0;
  // In use on all heaps.
  int64_t heapBytes = 0;
  int64_t committedBytes = 0;

  // The least of each over a moment, in which threads that are ending can do so.
  static Resources Measure();
};

void ExpectNoGrowth(const Resources& before, const Resources& after);

}  // namespace Support
