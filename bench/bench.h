#pragma once

#include <algorithm>
#include <string>
#include <utility>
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
  // A row that depends on the machine more than on the driver is printed beside its aim, and passes anyway.
  bool gated = true;
  std::string remark = {};
};

using Table = std::vector<Row>;

double WallMilliseconds();

// The lowest figure that each of the two gives. They take turns, so that both meet the same machine.
template <class Measured, class Yardstick>
std::pair<double, double> BestInTurn(int rounds, Measured measured, Yardstick yardstick) {
  std::pair best{measured(), yardstick()};
  while (--rounds > 0) best = {std::min(best.first, measured()), std::min(best.second, yardstick())};
  return best;
}

// Each adds its rows to the table, or throws if the work it measures goes wrong. main.cpp lists them.
void MeasureImagePipe(Table& table);
void MeasurePages(Table& table);
void MeasureTraceScope(Table& table);
void MeasureMemory(Table& table);

}  // namespace Bench
