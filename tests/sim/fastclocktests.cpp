#include <gtest/gtest.h>

#include <thread>

#include "foundation/utils/os/sync.h"
#include "sim/system/fastclock.h"

namespace {

using RkUtils::CEvent;
using RkUtils::EventReset;

constexpr DWORD kHour = 3'600'000;

// Without the clock these tests would take hours, and be ended as hung.
TEST(FastClock, ShortensIdleTimeWhileAnotherThreadWaitsForALock) {
  Sim::CFastClock clock(100'000);
  RkUtils::CCriticalSection section;
  const CEvent never(EventReset::Manual);
  const DWORD start = clock.Now();

  std::unique_lock held(section);
  const std::jthread blocked([&] { const RkUtils::CAutoCriticalSection lock(section); });
  Sleep(kHour);
  EXPECT_FALSE(never.Wait(kHour));
  held.unlock();

  EXPECT_GE(clock.Now() - start, 2 * kHour);
}

TEST(FastClock, KeepsTheUsualRateWhileAThreadIsBusy) {
  Sim::CFastClock clock(100'000);
  const CEvent answered(EventReset::Manual);
  const std::jthread slowDevice([&] {
    // A pause that the clock cannot see looks like work, or like waiting for a processor.
    SleepEx(200, FALSE);
    answered.Set();
  });

  EXPECT_TRUE(answered.Wait(120'000));
}

TEST(FastClock, JumpEndsAWaitAndResettingTheTickCountDoesNot) {
  Sim::CFastClock clock(1);
  const CEvent woken(EventReset::Manual);
  const std::jthread sleeper([&] {
    Sleep(kHour);
    woken.Set();
  });

  clock.SetTickCount(0xFFFFFFF0);
  EXPECT_EQ(Sim::Real::WaitForSingleObject(woken.get(), 50), DWORD(WAIT_TIMEOUT));
  EXPECT_LT(clock.Now(), kHour);

  while (Sim::Real::WaitForSingleObject(woken.get(), 10) == WAIT_TIMEOUT) clock.Advance(kHour);
}

}  // namespace
