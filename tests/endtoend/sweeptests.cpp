/*
 * Strikes a scan with one chosen trouble at a time and checks that repeated jobs and driver loads
 * leave no growth in resources. Each row of the table names a job, a blow and the request whose
 * answer is hit; the parameterised test passes them to StrikeAnswer, which runs the troubled job
 * and then a clean one. The two resource tests measure after a warm-up, do more of the same work,
 * and compare.
 */
#include "tests/endtoend/endtoendtest.h"
#include "tests/endtoend/resources.h"
#include "tests/endtoend/trial.h"

namespace Support {
namespace {

using namespace Blows;

// A choice from the sweep that ./dev stress runs whole.
struct SweepCase {
  const char* name;
  // Job and blow are held by reference, so they must outlive the tests, as the namespace constants
  // do.
  const Job& job;
  const Blow& blow;
  Sim::RequestFilter filter;
  uint64_t after = 0;
};

class Sweep : public Trial, public testing::WithParamInterface<SweepCase> {};

TEST_P(Sweep, LosesNothingAndScansAgain) {
  const auto& [name, job, blow, filter, after] = GetParam();
  StrikeAnswer(job, blow, filter, after);
}

// The skip counts matching requests that pass unharmed: Get(Sim::kJobListPath, 6) strikes the
// seventh GET of the job list. If the driver asks more or less often, the blow lands at another
// moment than the case name says.
Sim::RequestFilter Get(const char* path, size_t skip = 0) {
  return {"GET", path, skip};
}

const SweepCase kSweepCases[] = {
    {"UnpluggedInAPage", kDuplexRaw, kUnplugged, Get(Sim::kScanJobsPath, 1), 150000},
    {"UnpluggedWhileTheSessionOpens", kPlatenRaw, kUnplugged, Get(Sim::kDiscoveryTreePath)},
    {"JpegPageCutShort", kPlatenJpeg, kCutShort, Get(Sim::kScanJobsPath), 2000},
    {"SilentFromThePostOnwards", kPlatenJpeg, kSilentFromNowOn, {"POST"}},
    {"UnavailableBetweenTwoSheets", kDuplexJpeg, kUnavailableFromNowOn, Get(Sim::kJobListPath, 8)},
    {"JamBetweenTwoSheets", kDuplexRaw, kJam, Get(Sim::kJobListPath, 6)},
    {"CancelAtThePanelBetweenTwoSides", kDuplexJpeg, kCancelAtPanel, Get(Sim::kJobListPath, 3)},
    {"CancelFromTheHostDuringThePost", kDuplexRaw, kCancelFromHost, {"POST"}},
    // A text that is not the capabilities must not be kept as such.
    {"GarbledCapabilities", kPlatenRaw, kGarbageWithin, Get(Sim::kCapabilitiesPath)},
    {"LateAnswerTakenForTheCapabilities", kPlatenRaw, kLate, Get("/WalkupScanToComp")},
    // The job must not be left running on the scanner.
    {"NoContentForAPlatenPage", kPlatenRaw, kNoContent, Get(Sim::kScanJobsPath)},
    {"JobUnreadableAfterAPage", kDuplexRaw, kServerError, Get(Sim::kJobListPath, 2)},
    // The stack must not pass for finished.
    {"BriefJamBetweenTwoSheets", kDuplexRaw, kBriefJam, Get(Sim::kJobListPath, 6)},
    {"BriefJamAsTheLastFrontEnds", kDuplexRaw, kBriefJam, Get(Sim::kJobListPath, 8)},
    {"BriefJamBeforeTheLastBack", kDuplexRaw, kBriefJam, Get(Sim::kJobListPath, 9)},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, Sweep, testing::ValuesIn(kSweepCases), kCaseName);

// A glimpse of the soak.
TEST_F(EndToEnd, JobsLeaveNothingBehind) {
  const auto scan = [&](int jobs) {
    while (jobs-- > 0) ExpectGoodScan(kPlatenRaw.settings);
    // The channel's record of requests would otherwise be measured as growth.
    device.channel.ClearRequests();
    return Resources::Measure();
  };
  const Resources before = scan(2);
  ExpectNoGrowth(before, scan(5));
}

TEST(Loading, LeavesNothingBehindEvenWithoutUse) {
  const auto load = [](int times) {
    while (times-- > 0) const CLoadedDriver driver;
    return Resources::Measure();
  };
  const Resources before = load(2);
  ExpectNoGrowth(before, load(5));
}

}  // namespace
}  // namespace Support
