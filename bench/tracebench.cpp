/*
 * Sets the cost of opening and leaving a trace scope against that of taking and leaving a critical
 * section that no other thread wants, and adds both to the table as one row.
 */
#include "bench/bench.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/sync.h"

RK_LOG_MODULE(IOCommon);

namespace Bench {
namespace {

constexpr double kLimit = 20;
constexpr int kRounds = 15;
constexpr int kCalls = 200'000;

[[gnu::noipa]] HRESULT Traced() {
  RK_TRACE(trace);
  return trace.Return(S_OK);
}

template <class Work>
double NanosecondsEach(Work work) {
  const double start = WallMilliseconds();
  for (int call = 0; call < kCalls; ++call) work();
  // 1e6 turns milliseconds into nanoseconds: 2 ms for 200,000 calls makes 10 ns each.
  return 1e6 * (WallMilliseconds() - start) / kCalls;
}

}  // namespace

void MeasureTraceScope(Table& table) {
  RkUtils::CCriticalSection section;
  const auto [scope, lock] = BestInTurn(
      kRounds, [] { return NanosecondsEach(Traced); },
      [&] { return NanosecondsEach([&] { const RkUtils::CAutoCriticalSection guard(section); }); });
  table.push_back({"A trace scope, logging off", "a free critical section", scope, lock, kLimit, "ns"});
}

}  // namespace Bench
