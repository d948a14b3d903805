#pragma once

#include <algorithm>
#include <limits>

namespace Bench {

// How long one run of the work takes, in the milliseconds of the given wall clock: the best of many runs,
// each timed on its own. Under Wine processor time comes in ticks of 10 ms, too coarse for a decode of 50 to
// 90 ms. Other programs only ever add time, so the best run holds. The benchmark and its yardstick both time
// decoding so, each by its own clock.
template <class Clock, class Work>
double BestRunMilliseconds(Clock now, Work work) {
  // A virtual machine has slow spells even when it is quiet. The best of many runs outlasts the short ones; a
  // spell that lasts longer than all of them still counts against the side that meets it.
  constexpr int kRuns = 100;

  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kRuns; ++run) {
    const double start = now();
    work();
    best = std::min(best, now() - start);
  }
  return best;
}

}  // namespace Bench
