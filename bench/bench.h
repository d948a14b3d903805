#pragma once

#include <string>
#include <vector>

#include "bench/timing.h"

namespace Bench {

// One cost of the driver, beside a yardstick measured on the same machine in the same run.
struct Row {
  std::string name;
  std::string yardstickName;
  double measured;
  double yardstick;
  double limit;  // The greatest ratio of the two that passes.
  std::string unit = "ms";
};

using Table = std::vector<Row>;

// The processor time of all threads of this process.
double CpuSeconds();

// The processor time that one run of the work takes.
template <class Work>
double CpuMilliseconds(Work work) {
  return 1000 * BestSeconds(CpuSeconds, work);
}

// Each adds its rows to the table, or throws if the work it measures goes wrong. main.cpp lists them.
void MeasureImagePipe(Table& table);

}  // namespace Bench
