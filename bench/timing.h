#pragma once

#include <algorithm>
#include <limits>

namespace Bench {

// The time that one run of the work takes, in the seconds of the given clock. Windows counts processor time
// in coarse ticks, so each sample repeats the work; other programs only ever add time, so the best sample
// holds.
template <class Clock, class Work>
double BestSeconds(Clock now, Work work) {
  constexpr int kSamples = 7;
  constexpr double kSampleSeconds = 0.4;

  double best = std::numeric_limits<double>::infinity();
  for (int sample = 0; sample < kSamples; ++sample) {
    const double start = now();
    double elapsed = 0;
    int runs = 0;
    for (; elapsed < kSampleSeconds; elapsed = now() - start, ++runs) work();
    best = std::min(best, elapsed / runs);
  }
  return best;
}

}  // namespace Bench
