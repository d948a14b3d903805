/*
 * Runs each job against each blow and strikes at one place after another. Rehearse first supplies
 * the steps of the job's exchange, PlacesIn chooses the bytes at which an answer is struck, and
 * StrikeAnswer tries each of them. Blows that do not act on the wire also strike while a page is
 * being scanned.
 */
#include "tests/endtoend/trial.h"

namespace Support {
namespace {

using namespace Blows;

// Held as pointers because PlacesIn recognises some blows by their address; a copy would not be
// recognised.
const Blow* const kBlows[] = {&kUnplugged,     &kCutShort,      &kSilentFromNowOn, &kLate,
                              &kGarbage,       &kGarbageWithin, &kNoContent,       &kServerError,
                              &kJam,           &kBriefJam,      &kMotorFailure,    &kUnavailableFromNowOn,
                              &kCancelAtPanel, &kCancelFromHost};

// A mishap happens in the scanner and a cancel comes from the host, so both can also strike at a
// line of a page.
bool IsOnTheWire(const Blow& blow) {
  return !blow.mishap && !blow.hostCancels;
}

// A page is struck before its answer, inside the header, half-way and just short of its end. A document that
// is on its way is harmed differently only by losing its second half.
std::vector<uint64_t> PlacesIn(const Step& step, const Blow& blow) {
  if (blow.trouble.status || blow.trouble.alter || blow.lasts) return {0};
  if (step.request.method == "GET" && step.request.target.starts_with(Sim::kScanJobsPath)) {
    // An answer of 100000 bytes is struck at 0, 20, 50000 and 99992.
    return {0, 20, step.answerBytes / 2, step.answerBytes - 8};
  }
  if (&blow == &kCutShort || &blow == &kGarbage) return {0, step.answerBytes / 2};
  return {0};
}

class FullSweep : public Trial, public testing::WithParamInterface<std::tuple<Job, const Blow*>> {};

TEST_P(FullSweep, LosesNothingAndScansAgain) {
  const Job& job = std::get<Job>(GetParam());
  const Blow& blow = *std::get<const Blow*>(GetParam());
  const std::vector<Step> steps = Rehearse(job);
  // Without a good rehearsal the list of steps means nothing, so the sweep does not begin.
  ASSERT_FALSE(HasFailure());

  for (size_t i = 0; i < steps.size(); ++i) {
    for (const uint64_t after : PlacesIn(steps[i], blow)) {
      SCOPED_TRACE(testing::Message() << "step " << i << ", " << steps[i].request.method << " "
                                      << steps[i].request.target << ", byte " << after);
      // Skipping i answers aims the blow at step i.
      StrikeAnswer(job, blow, {.skip = i}, after);
    }
  }

  // The platen gives one page, and the feeder jobs are struck on pages 1 to 4. For blows on the
  // wire the loop's condition is false from the start.
  const uint32_t pages = job.settings.source == Sim::Source::Platen ? 1 : 4;
  for (uint32_t page = 1; page <= pages && !IsOnTheWire(blow); ++page) {
    for (const uint32_t line : {0, 64}) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", line " << line);
      StrikePage(job, blow, page, line);
    }
  }
  Report(std::string("sweep, ") + job.name + ", " + blow.name);
}

INSTANTIATE_TEST_SUITE_P(Stress, FullSweep,
                         testing::Combine(testing::ValuesIn(kJobs), testing::ValuesIn(kBlows)),
                         [](const auto& info) {
                           // Job and blow together make the name unique, which googletest
                           // requires.
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param)->name;
                         });

}  // namespace
}  // namespace Support
