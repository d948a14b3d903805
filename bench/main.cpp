/*
 * Fills one table from the measurements in turn, prints it and exits with success only if each
 * gated row keeps its limit. An ungated row affects just the printed verdict. An exception ends
 * the run before the table is printed, with its message on stderr and a failing exit code.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/bench.h"
#include "tests/support/childprocess.h"

namespace Bench {

double WallMilliseconds() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * count.QuadPart / frequency.QuadPart;
}

namespace {

// The decode rows come first, as the yardstick that serves them waits only a minute for the benchmark.
constexpr void (*kMeasurements[])(Table&) = {
    MeasureImagePipe,
    MeasurePages,
    MeasureTraceScope,
    MeasureMemory,
};

// A figure right at the limit passes: with a limit of 1 and a yardstick of 16 MB, 16 passes and
// 16.1 does not.
bool IsWithinLimit(const Row& row) {
  return row.measured <= row.limit * row.yardstick;
}

bool Passes(const Row& row) {
  return !row.gated || IsWithinLimit(row);
}

const char* Verdict(const Row& row) {
  if (row.gated) return IsWithinLimit(row) ? "ok" : "MISSED";
  return IsWithinLimit(row) ? "within aim, not gated" : "over aim, not gated";
}

void Print(const Table& table) {
  std::printf("%-40s %14s  %-28s %14s %7s %7s\n", "", "driver", "against", "", "ratio", "limit");
  for (const Row& row : table) {
    std::printf("%-40s %10.2f %-3s  %-28s %10.2f %-3s %7.2f %7.2f  %s%s%s\n", row.name.c_str(), row.measured,
                row.unit.c_str(), row.yardstickName.c_str(), row.yardstick, row.unit.c_str(),
                row.measured / row.yardstick, row.limit, Verdict(row), row.remark.empty() ? "" : "; ",
                row.remark.c_str());
  }
}

}  // namespace
}  // namespace Bench

int main(int argc, char** argv) try {
  // A process started in a child role, such as the memory rows' host, does its work and exits
  // here, before it would measure anything itself.
  if (const auto exitCode = Support::RunChildRole(argc, argv)) return *exitCode;

  Bench::Table table;
  for (const auto measure : Bench::kMeasurements) measure(table);
  Bench::Print(table);
  return std::ranges::all_of(table, Bench::Passes) ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench: %s\n", error.what());
  return EXIT_FAILURE;
}
