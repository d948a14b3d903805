/*
 * Checks the remaining time of a deadline at chosen tick counts, with GetTickCount redirected to a
 * variable that the test sets before creating the timer and again before asking.
 */
#include <gtest/gtest.h>

#include "foundation/utils/deadlinetimer.h"
#include "sim/system/importredirect.h"

namespace {

// The tick count is 32 bits wide and wraps to 0. A start at 0xFFFFFFF0 with a timeout of 0x20 ends
// at 0x10, so 0x18 ms remain at 0xFFFFFFF8.
TEST(DeadlineTimer, KeepsItsTimeAcrossTheWrapOfTheTickCount) {
  constexpr struct {
    const char* what;
    DWORD start, timeout, now, remaining;
  } kCases[] = {
      {"no time at all", 500, 0, 500, 0},
      {"just before the end", 500, 100, 599, 2},
      {"at the end", 500, 100, 600, 0},
      {"no limit", 500, INFINITE, 499, INFINITE},
      {"the end beyond the wrap, asked before it", 0xFFFFFFF0, 0x20, 0xFFFFFFF8, 0x18},
      {"the end beyond the wrap, reached", 0xFFFFFFF0, 0x20, 0x10, 0},
      {"the end before the wrap, asked after it", 0xFFFFFFF0, 0x08, 0x05, 0},
  };
  DWORD tickCount = 0;
  auto clock = SIM_REDIRECT(nullptr, GetTickCount, [&](auto) { return tickCount; });

  for (const auto& [what, start, timeout, now, remaining] : kCases) {
    tickCount = start;
    const RkUtils::CDeadlineTimer deadline(timeout);
    tickCount = now;
    EXPECT_EQ(deadline.GetRemainingMs(), remaining) << what;
    EXPECT_EQ(deadline.IsExpired(), remaining == 0) << what;
  }
}

}  // namespace
