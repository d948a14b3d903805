#include <future>

#include "tests/endtoend/stress/mutation.h"
#include "tests/endtoend/trial.h"

namespace Support {
namespace {

constexpr int kRounds = 40;

// The parameter is the seed, and also chooses the job.
class MutatedAnswers : public Trial, public testing::WithParamInterface<unsigned> {};

TEST_P(MutatedAnswers, LoseNothingAndTheNextSessionScans) {
  const Job& job = kJobs[GetParam() % std::size(kJobs)];
  const std::vector<Step> steps = Rehearse(job);
  ASSERT_FALSE(HasFailure());

  for (int round = 0; round < kRounds; ++round) {
    std::mt19937 random(GetParam() * kRounds + round);
    const size_t step = random() % steps.size();
    std::promise<Mutation> made;
    const auto mutateFirstPart = [&](std::string& bytes) {
      if (bytes.starts_with("HTTP/")) made.set_value(Mutate(bytes, random));
    };
    device.channel.Strike({.skip = step}, {.alter = mutateFirstPart});
    const JobResult result = Run(job);

    const Mutation mutation = made.get_future().get();
    SCOPED_TRACE(testing::Message() << "round " << round << ", step " << step << ": "
                                    << mutation.description);
    if (!mutation.isCredible) ExpectNothingLost(job, result);
    // A session keeps the capabilities that it was told, and a job may have lost its address.
    CloseSession();
    device.channel.ClearTrouble();
    device.scanner.Recover();
    ExpectNextScanSucceeds(job);
  }
  Report("mutation, seed " + std::to_string(GetParam()) + ", " + job.name);
}

INSTANTIATE_TEST_SUITE_P(Stress, MutatedAnswers, testing::Range(0u, 24u));

}  // namespace
}  // namespace Support
