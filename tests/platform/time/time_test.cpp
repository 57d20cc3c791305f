/*
 * Drives the clock by hand, with no engine around it, and checks how frame lengths become fixed
 * steps, scaled time and unscaled time. BeginFrame takes the real seconds, TakeFixedStep is
 * drained until it returns false, then EndFixedSteps and EndFrame close the frame. The simulated
 * clock is tested on its own.
 */
#include <gtest/gtest.h>

#include "platform/time/Time.h"

namespace {

struct FixedStepCase {
  double frameSeconds;
  int frames;
  // Whole 0.02 s steps in the total: 60 frames of 1/60 s make 1 s and 50 steps, while 19 frames of
  // 1 ms make 0.019 s and none.
  int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<FixedStepCase> {};

// Physics steps follow the accumulated scaled time, whatever the frame length.
TEST_P(FixedSteps, FollowTheAccumulatedTime) {
  lb::Time time;
  int steps = 0;
  for (int i = 0; i < GetParam().frames; ++i) {
    time.BeginFrame(GetParam().frameSeconds);
    while (time.TakeFixedStep()) ++steps;
    time.EndFixedSteps();
    time.EndFrame();
  }
  EXPECT_EQ(steps, GetParam().expectedSteps);
  EXPECT_EQ(time.frameCount(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Time, FixedSteps,
                         ::testing::Values(FixedStepCase{1.0 / 60, 60, 50}, FixedStepCase{0.02, 10, 10},
                                           FixedStepCase{0.05, 4, 10}, FixedStepCase{0.001, 19, 0}));

TEST(Time, FixedStepHandlersSeeTheStepAsTheirDelta) {
  lb::Time time;
  time.BeginFrame(0.05);
  ASSERT_TRUE(time.TakeFixedStep());
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(time.time(), 0.02f);
  while (time.TakeFixedStep()) {
  }
  // Gives the frame its own delta back, which the steps had replaced with 0.02.
  time.EndFixedSteps();
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.05f);
}

TEST(Time, TimeSinceLevelLoadStartsAtTheLoadAndScaledTimeFollowsTheScale) {
  lb::Time time;
  time.BeginFrame(0.25);
  time.MarkLevelLoaded();
  time.set_timeScale(0.5);
  time.BeginFrame(0.2);
  // 0.2 s at scale 0.5 gives 0.1 since the load, while unscaled time adds 0.25 and 0.2 in full.
  EXPECT_FLOAT_EQ(time.timeSinceLevelLoad(), 0.1f);
  EXPECT_FLOAT_EQ(time.unscaledTime(), 0.45f);
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.1f);
  time.set_timeScale(-3);  // a negative scale would run time backwards
  EXPECT_FLOAT_EQ(time.timeScale(), 0.0f);
}

TEST(Time, SimulatedClockGivesExactlyOneSixtiethEachFrame) {
  lb::SimulatedClock clock;
  EXPECT_DOUBLE_EQ(clock.NextFrameSeconds(), 1.0 / 60);
  EXPECT_DOUBLE_EQ(clock.NextFrameSeconds(), 1.0 / 60);
}

}  // namespace
