/*
 * Checks how the driver reports mishaps, refusals, cancels and a pulled plug, and that the same
 * session can scan afterwards. Most tests arm a callback or mishap at a line of a page before the
 * scan starts, so it strikes while the host is still inside its call. They then compare the error
 * code and the pages delivered, and finish with a good scan, which would fail if the trouble had
 * left something behind.
 */
#include "tests/endtoend/endtoendtest.h"

namespace Support {
namespace {

using enum Sim::Mishap;
using enum Sim::Mode;
using enum Sim::Source;

struct MishapCase {
  const char* name;
  Sim::Settings settings;
  // Counts sides from 1: in duplex, page 2 is the back of the first sheet and page 3 the front of
  // the second.
  uint32_t page;
  uint32_t line;
  Sim::Mishap mishap;
  DWORD error;
};

class Mishaps : public EndToEnd, public testing::WithParamInterface<MishapCase> {};

TEST_P(Mishaps, AreReportedAndCostOnlyThePageTheyStrike) {
  const auto& [name, settings, page, line, mishap, error] = GetParam();
  const std::vector<Sim::Side> sides = Load(Sim::Stack(2), settings.source);
  device.scanner.SufferAtLine(page, line, mishap);

  const JobResult job = host.Scan(settings);
  EXPECT_TRUE(job.outcome.Failed());
  EXPECT_EQ(job.outcome.error, error) << job.outcome;
  // Pages before the struck one must arrive whole, and the struck one not at all: a jam on page 3
  // leaves two.
  EXPECT_EQ(job.pages.size(), page - 1);
  EXPECT_EQ(FindWrongPage(job.pages, sides, settings), "");

  device.scanner.Recover();
  ExpectGoodScan(settings, Sim::Stack(1));
}

const MishapCase kMishapCases[] = {
    {"JamOnAFront", Draft(Duplex), 3, 400, Jam, CERR_ADF_JAMMED},
    {"JamOnAJpegBack", Draft(Duplex, Grey, true), 2, 400, Jam, CERR_ADF_JAMMED},
    {"JamBelowTheAreaAskedFor",
     {.source = Duplex, .mode = Grey, .height = 300},
     1,
     3000,
     Jam,
     CERR_ADF_JAMMED},
    {"MissedPick", Draft(Feeder), 2, 0, MissedPick, CERR_ADF_PICK_FAILED},
    {"CoverOpenedOnABack", Draft(Duplex, BlackAndWhite), 4, 100, CoverOpened, CERR_ADF_HATCH_OPEN},
    {"CancelAtThePanel", Draft(Platen), 1, 400, CancelAtPanel, CERR_CANCEL_PRESSED},
    {"CancelAtThePanelDuringJpeg", Draft(Feeder, Colour, true), 2, 400, CancelAtPanel, CERR_CANCEL_PRESSED},
    {"MotorFailure", Draft(Platen, Grey, true), 1, 400, MotorFailure, CERR_CALIBRATION_FAILED},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, Mishaps, testing::ValuesIn(kMishapCases), kCaseName);

TEST_F(EndToEnd, AScannerThatCannotStartSaysWhy) {
  EXPECT_EQ(host.Scan(Draft(Feeder)).outcome.error, CERR_ADF_EMPTY);
  EXPECT_EQ(host.Scan({.xResolution = 123}).outcome.error, CERR_UNKNOWN);
  device.scanner.KeepBusy(Sim::Activity::Copying);
  EXPECT_EQ(host.Scan(Draft(Platen)).outcome.error, CERR_RESERVE_BUSY);
  // None of the three refusals may have created a job. This has to be checked before the good scan
  // below, which does create one.
  EXPECT_EQ(device.scanner.LastJobState(), std::nullopt);

  // There is no Recover before the scan, so the driver itself has to wait until the calibration is
  // over.
  device.scanner.KeepBusy(Sim::Activity::Calibrating, 5);
  ExpectGoodScan(Draft(Platen));
}

TEST_F(EndToEnd, CancelFromAnotherThreadEndsThatScanAndNoLaterOne) {
  for (const auto& [settings, page] :
       {std::pair(Draft(Platen), 1u), std::pair(Draft(Duplex, Colour, true), 2u)}) {
    SCOPED_TRACE(page);
    Load(Sim::Stack(2), settings.source);
    // The callback runs while host.Scan is still busy, so the cancel meets a scan in progress. The
    // platen case then expects no page, and the duplex case one.
    device.scanner.AtLine(
        page, 400, [&] { EXPECT_EQ(host.Call(&IEventNotify::SendAppEvent, C_EVENT_SW_CANCEL), kSuccess); });

    const JobResult job = host.Scan(settings);
    EXPECT_EQ(job.outcome, (Outcome{E_FAIL, CERR_CANCEL_PRESSED}));
    EXPECT_EQ(job.pages.size(), page - 1);
    ExpectGoodScan(settings, Sim::Stack(1));
  }
}

TEST_F(EndToEnd, StoppingHalfWayCancelsTheJobOnTheScanner) {
  // The page is far larger than what the driver reads ahead.
  ASSERT_EQ(host.Configure({}), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  Sim::Bytes line(host.Layout().dwBytesPerLine);
  ASSERT_EQ(host.Call(&IScanner::ReadScan, line.data(), DWORD(line.size())), kSuccess);
  device.scanner.AtLine(1, 3000, [&] {
    const auto isRunning = [&] { return device.scanner.LastJobState() == Sim::JobState::Processing; };
    for (int tries = 0; tries < 3000 && isRunning(); ++tries) Sim::Real::Sleep(10);
  });

  EXPECT_EQ(host.Call(&IScanner::StopScan), (Outcome{E_FAIL, CERR_CANCEL_PRESSED}));
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);
  ExpectGoodScan(Draft(Platen));
}

// Covers two ways to abandon a page: stopping without a read, and closing the session without a
// stop.
TEST_F(EndToEnd, APageThatIsNeverReadDoesNotLeaveTheScannerBusy) {
  ASSERT_EQ(host.Configure(Draft(Platen)), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  EXPECT_TRUE(host.Call(&IScanner::StopScan).Failed());
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);

  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  ASSERT_EQ(host.Close(), kSuccess);
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);
}

TEST_F(EndToEnd, UnpluggingFailsThePageAndTheSameSessionScansAfterReplugging) {
  device.scanner.AtLine(1, 400, [&] { device.channel.Unplug(); });
  const JobResult job = host.Scan(Draft(Platen));
  EXPECT_EQ(job.outcome, (Outcome{E_FAIL, CERR_UNKNOWN}));
  EXPECT_THAT(job.pages, testing::IsEmpty());

  // The driver could not reach the scanner to end its job while unplugged, so the test clears it.
  // The session is not reopened.
  device.scanner.Recover();
  device.channel.Plug();
  ExpectGoodScan(Draft(Platen));
}

}  // namespace
}  // namespace Support
