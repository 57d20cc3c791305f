/*
 * Covers the two vector types together, as they share tolerances and edge-case rules. Vector
 * equality is itself tolerant, so the first test, which pins its threshold, underlies the later
 * EXPECT_EQ checks; Near is used where a result needs its own tolerance. Zero vectors recur
 * because they have no direction to divide out.
 */
#include <gtest/gtest.h>

#include "MathAsserts.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace lb {
namespace {

TEST(Vec3, EqualityToleratesSquaredDifferenceBelow1e10) {
  struct Case {
    float offset;
    bool equal;
  };
  // Offsets along one axis; the squared threshold sits at an offset of 1e-5.
  const Case cases[] = {{0.0f, true}, {5e-6f, true}, {9e-6f, true}, {1.1e-5f, false}, {1e-3f, false}};
  // Floats near 3 are about 2.4e-7 apart, fine enough for 9e-6 and 1.1e-5 to stay on their sides
  // of the threshold after the addition.
  const Vec3 base{3, -2, 7};
  for (const Case& c : cases) {
    EXPECT_EQ((base == base + Vec3{c.offset, 0, 0}), c.equal) << c.offset;
    EXPECT_EQ((Vec2{3, -2} == Vec2{3 + c.offset, -2}), c.equal) << c.offset;
  }
}

TEST(Vec3, NormalizedKeepsTinyVectorsAtZero) {
  EXPECT_EQ(Vec3::zero.normalized(), Vec3::zero);
  // Lengths under 1e-5 count as no direction: 9e-6 gives zero, while 2e-5 on the next line gives a
  // full unit vector.
  EXPECT_EQ(Vec3::Normalize({0, 9e-6f, 0}), Vec3::zero);
  EXPECT_TRUE(Near(Vec3{0, 2e-5f, 0}.normalized(), Vec3::up));
  EXPECT_TRUE(Near(Vec3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}));
  EXPECT_EQ(Vec2::zero.normalized(), Vec2::zero);
}

TEST(Vec3, CrossFollowsTheAxes) {
  EXPECT_EQ(Vec3::Cross(Vec3::up, Vec3::forward), Vec3::right);
  EXPECT_EQ(Vec3::Cross(Vec3::forward, Vec3::right), Vec3::up);
  EXPECT_EQ(Vec3::Cross(Vec3::right, Vec3::up), Vec3::forward);
}

TEST(Vec3, AngleIsUnsignedDegrees) {
  struct Case {
    Vec3 from;
    Vec3 to;
    float degrees;
  };
  // A zero vector yields 0 degrees, not the NaN of a division by its length.
  const Case cases[] = {
      {Vec3::forward, Vec3::right, 90}, {Vec3::forward, Vec3::back, 180}, {{2, 0, 2}, Vec3::forward, 45},
      {Vec3::up, {0, 5, 0}, 0},         {Vec3::zero, Vec3::forward, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vec3::Angle(c.from, c.to), c.degrees, 1e-3f);
  }
  EXPECT_NEAR(Vec2::Angle(Vec2::right, Vec2::up), 90.0f, 1e-3f);
}

TEST(Vec3, SignedAngleIsPositiveClockwiseSeenFromAboveTheAxis) {
  struct Case {
    const char* name;
    Vec3 from;
    Vec3 to;
    Vec3 axis;
    float degrees;
  };
  // The axis only picks the sign. In the last case the cross product of the two directions is {0,
  // 1, 0}, whose dot product with the axis is positive, so the angle stays the full 45.
  const Case cases[] = {
      {"forward to right about up", Vec3::forward, Vec3::right, Vec3::up, 90},
      {"forward to left about up", Vec3::forward, Vec3::left, Vec3::up, -90},
      {"flipped axis flips the sign", Vec3::forward, Vec3::right, Vec3::down, -90},
      {"forward to down about right", Vec3::forward, Vec3::down, Vec3::right, 90},
      {"axis need not be perpendicular", Vec3::forward, {1, 0, 1}, {0, 1, 1}, 45},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vec3::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-3f) << c.name;
  }
  // In 2D the sense is the other way: counterclockwise, from right to up, is positive.
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::right, Vec2::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::up, Vec2::right), -90.0f, 1e-3f);
}

TEST(Vec3, MoveTowardsNeverPassesTheTarget) {
  const Vec3 start{0, 0, 0};
  const Vec3 target{0, 0, 10};
  EXPECT_EQ(Vec3::MoveTowards(start, target, 4), (Vec3{0, 0, 4}));
  EXPECT_EQ(Vec3::MoveTowards(start, target, 25), target);
  // A negative step is not clamped; it moves directly away from the target.
  EXPECT_EQ(Vec3::MoveTowards(start, target, -2), (Vec3{0, 0, -2}));
  EXPECT_EQ(Vec3::MoveTowards(target, target, 1), target);
  EXPECT_EQ(Vec2::MoveTowards(Vec2::zero, {3, 4}, 2.5f), (Vec2{1.5f, 2}));
}

TEST(Vec3, ProjectionsSplitAVector) {
  const Vec3 v{3, 4, 5};
  EXPECT_EQ(Vec3::ProjectOnPlane(v, Vec3::up), (Vec3{3, 0, 5}));
  // The normal need not be unit length, so its squared length, 49 here, has to be divided out.
  EXPECT_EQ(Vec3::ProjectOnPlane(v, {0, 7, 0}), (Vec3{3, 0, 5}));
  EXPECT_EQ(Vec3::Project(v, {0, 0, 2}), (Vec3{0, 0, 5}));
  EXPECT_EQ(Vec3::ProjectOnPlane(v, Vec3::zero), v);
}

TEST(Vec3, ClampMagnitudeAndLerpLimitTheResult) {
  // Length 10 is halved to 5, while the next vector, of length 1, stays as it is.
  EXPECT_EQ(Vec3::ClampMagnitude({0, 6, 8}, 5), (Vec3{0, 3, 4}));
  EXPECT_EQ(Vec3::ClampMagnitude({0, 0.6f, 0.8f}, 5), (Vec3{0, 0.6f, 0.8f}));
  EXPECT_EQ(Vec3::Lerp(Vec3::zero, {10, 0, 0}, 0.25f), (Vec3{2.5f, 0, 0}));
  EXPECT_EQ(Vec3::Lerp(Vec3::zero, {10, 0, 0}, 3), (Vec3{10, 0, 0}));
  EXPECT_EQ(Vec3::LerpUnclamped(Vec3::zero, {10, 0, 0}, -1), (Vec3{-10, 0, 0}));
  EXPECT_EQ(Vec3::Scale({1, 2, 3}, {4, 5, 6}), (Vec3{4, 10, 18}));
  EXPECT_FLOAT_EQ(Vec3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

}  // namespace
}  // namespace lb
