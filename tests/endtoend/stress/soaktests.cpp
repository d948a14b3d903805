#include <cinttypes>
#include <cstdio>
#include <thread>

#include "foundation/utils/os/sync.h"
#include "tests/endtoend/endtoendtest.h"
#include "tests/endtoend/resources.h"
#include "tests/endtoend/trial.h"

namespace Support {
namespace {

// Runs a few rounds first, in which caches fill and libraries are loaded.
void ExpectFlat(const char* what, int rounds, const std::function<void(int round)>& work) {
  const auto run = [&](int count) {
    for (int round = 0; round < count && !testing::Test::HasFailure(); ++round) work(round);
    return Resources::Measure();
  };
  const Resources before = run(4);
  const Resources after = run(rounds);
  std::printf("Measured: soak, %s: handles %" PRId64 " to %" PRId64 ", threads %" PRId64 " to %" PRId64
              ", heap %" PRId64 " to %" PRId64 " bytes, committed %" PRId64 " to %" PRId64 " KB\n",
              what, before.handles, after.handles, before.threads, after.threads, before.heapBytes,
              after.heapBytes, before.committedBytes >> 10, after.committedBytes >> 10);
  ExpectNoGrowth(before, after);
}

TEST(Gauges, SeeWhatIsHeld) {
  const Resources before = Resources::Measure();
  const RkUtils::CEvent done(RkUtils::EventReset::Manual);
  const std::string small(10000, ' '), large(8 << 20, ' ');
  std::thread thread([&] { done.Wait(); });
  const Resources after = Resources::Measure();
  done.Set();
  thread.join();

  EXPECT_GT(after.handles, before.handles);
  EXPECT_EQ(after.threads, before.threads + 1);
  EXPECT_GE(after.heapBytes - before.heapBytes, std::ssize(small));
  EXPECT_GE(after.committedBytes - before.committedBytes, std::ssize(large));
}

// A host that listens for the scan button all the while.
class Soak : public Listening {
protected:
  void PressButton() { EXPECT_TRUE(device.scanner.Panel().PressScanButton()); }

  void EndRound() {
    EXPECT_TRUE(WaitForEvent());
    EXPECT_EQ(TakeEvent(), Sim::kScanButtonEvent);
    device.channel.ClearRequests();
  }
};

// Each of the four jobs in turn: one page from the platen, or four from the feeder.
TEST_F(Soak, FiveHundredPagesInOneSession) {
  ASSERT_EQ(host.Open(), kSuccess);
  ExpectFlat("500 pages", 200, [&](int round) {
    device.scanner.AtLine(1, 64, [&] { PressButton(); });
    ExpectGoodScan(kJobs[round % std::size(kJobs)].settings, Sim::Stack(2, 600));
    EndRound();
  });
}

TEST_F(Soak, TwoHundredSessions) {
  ExpectFlat("200 sessions", 200, [&](int round) {
    // The press meets the opening in one round and the closing in the next.
    if (round % 2 == 0) PressButton();
    ASSERT_EQ(host.Open(round % 4 < 2 ? C_IO_USB : C_IO_NETWORK), kSuccess);
    ExpectGoodScan(kPlatenJpeg.settings);
    if (round % 2 == 1) PressButton();
    ASSERT_EQ(host.Close(), kSuccess);
    EndRound();
  });
}

// Here nothing outlives the session, so the driver binds to the device afresh every time.
TEST_F(EndToEnd, TwoHundredObjects) {
  ASSERT_EQ(host.Close(), kSuccess);
  ExpectFlat("200 objects", 200, [&](int) {
    CHost another(driver.Module(), device.Index());
    ASSERT_EQ(another.Open(), kSuccess);
    EXPECT_EQ(another.Scan(kPlatenRaw.settings).outcome, kSuccess);
    device.channel.ClearRequests();
  });
}

TEST(Loading, TwoThousandTimesWithoutUse) {
  ExpectFlat("2000 loads without use", 2000, [](int) { const CLoadedDriver driver; });
}

TEST(Loading, TwoThousandTimesWithAnObject) {
  ExpectFlat("2000 loads with an object", 2000, [](int) {
    const CLoadedDriver driver;
    EXPECT_EQ(CHost(driver.Module(), L"no such device").Open(), (Outcome{E_FAIL, CERR_INVALID_PARAMETER}));
  });
}

}  // namespace
}  // namespace Support
