/*
 * Pins the numeric behaviour of the scalar helpers: wrapping, clamped stepping, relative
 * comparison and damped motion. Tables of inputs and results cover the pure functions. SmoothDamp
 * is run frame by frame instead, because the velocity it writes back feeds the next call.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {
namespace {

struct ScalarCase {
  float a;
  float b;
  float expected;
};

TEST(Mathf, DeltaAngleIsTheShortestSignedDifference) {
  // From 0 to 270 is shorter backwards, 270 - 360 = -90, and from 720 two whole turns drop out. An
  // exact half turn counts as +180, not -180.
  const ScalarCase cases[] = {{0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {720, 45, 45}};
  for (const ScalarCase& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
  }
  // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
}

TEST(Mathf, RepeatAndPingPongWrap) {
  // Negative input wraps upwards, so -1 in a length of 5 is 4, and a length of 0 yields 0 instead
  // of NaN.
  const ScalarCase repeats[] = {{7, 5, 2}, {-1, 5, 4}, {5, 5, 0}, {2, 0, 0}};
  for (const ScalarCase& c : repeats) {
    EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a << " mod " << c.b;
  }
  // The value runs up and back down with a period of twice the length: 4 over 3 folds to 2, and
  // 7.5 is 1.5 into the second period of 6.
  const ScalarCase pingPongs[] = {{1, 3, 1}, {4, 3, 2}, {6, 3, 0}, {7.5f, 3, 1.5f}};
  for (const ScalarCase& c : pingPongs) {
    EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << c.a << " over " << c.b;
  }
}

TEST(Mathf, StepsAndBlendsStayInRange) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 30), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_FLOAT_EQ(Mathf::Sign(0), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Sign(-0.5f), -1.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // The gap of 0.5 is as small in proportion to 1e6 as 5e-7 is to 1.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
  struct Case {
    float start;
    float target;
    float maxSpeed;
  };
  // At 20 a second the last case needs at least 5 of the 10 simulated seconds, so the speed limit
  // really binds.
  const Case cases[] = {{0, 10, Mathf::Infinity}, {10, -5, Mathf::Infinity}, {0, 100, 20}};
  for (const Case& c : cases) {
    float value = c.start;
    float velocity = 0.0f;
    float previousDistance = std::fabs(c.target - c.start);
    for (int frame = 0; frame < 600; ++frame) {
      value = Mathf::SmoothDamp(value, c.target, velocity, 0.3f, c.maxSpeed, 1.0f / 60.0f);
      const float distance = std::fabs(c.target - value);
      ASSERT_LE(distance, previousDistance) << "frame " << frame;
      ASSERT_LE(std::fabs(velocity), c.maxSpeed * 1.001f);
      // Never crosses to the far side of the target.
      ASSERT_GE((c.target - value) * (c.target - c.start), 0.0f) << "frame " << frame;
      previousDistance = distance;
    }
    EXPECT_NEAR(value, c.target, 1e-3f) << c.start << " -> " << c.target;
  }
}

TEST(Mathf, SmoothDampWithoutElapsedTimeChangesNothing) {
  float velocity = 2.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(5, 5, velocity, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
  EXPECT_FLOAT_EQ(velocity, 2.0f);
}

}  // namespace
}  // namespace lb
