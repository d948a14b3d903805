#include <gmock/gmock.h>

#include "foundation/utils/progress.h"

namespace {

using RkUtils::CProgressSteps;
using testing::DoubleNear;
using testing::ElementsAre;

struct CRecorder : RkUtils::IProgressSink {
  bool OnProgress(double percent, uint32_t code, va_list arguments) override {
    percents.push_back(percent);
    if (code != 0) argument = va_arg(arguments, int);
    return goOn;
  }

  std::vector<double> percents;
  int argument = 0;
  bool goOn = true;
};

TEST(Progress, MapsAChildOntoTheCurrentStepOfItsParent) {
  CRecorder root;
  CProgressSteps parent(&root, 6);
  parent.StepsDone(2);
  {
    CProgressSteps child(&parent, 2);
    child.StepDone(7, 42);
  }
  parent.ReportStatus(0);

  // The child that ends early fills its step, short of completing it.
  EXPECT_THAT(root.percents, ElementsAre(DoubleNear(33.33, 0.01), DoubleNear(41.67, 0.01),
                                         DoubleNear(49.98, 0.01), DoubleNear(49.98, 0.01)));
  EXPECT_EQ(root.argument, 42);
}

TEST(Progress, StaysCancelledAndReportsNoMore) {
  CRecorder root;
  {
    CProgressSteps parent(&root, 2);
    CProgressSteps child(&parent, 3);
    root.goOn = false;
    EXPECT_FALSE(child.StepDone());

    root.goOn = true;
    EXPECT_FALSE(child.ReportProgress(10.0, 0));
    EXPECT_FALSE(parent.StepDone());
  }
  EXPECT_EQ(root.percents.size(), 1u);
}

TEST(Progress, CountsNoStepsUnderASuspendedParent) {
  CRecorder root;
  EXPECT_EQ(root.Suspend(false), 0u);
  EXPECT_EQ(root.Suspend(true), 0u);
  CProgressSteps(&root, 2).StepDone();

  EXPECT_THAT(root.percents, ElementsAre(0.0));
}

}  // namespace
