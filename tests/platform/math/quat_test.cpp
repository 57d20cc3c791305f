/*
 * Fixes the conventions of the quaternion type: which way positive angles turn, in what order
 * Euler angles apply, and what degenerate input gives. Most tests run a table of cases and compare
 * rotations instead of components, because q and -q turn a vector the same way. Euler is the
 * yardstick for the other constructors and the interpolations, so its own test, which checks it
 * against plain axis vectors, is the one to look at first when many fail.
 */
#include "platform/math/Quat.h"

#include <gtest/gtest.h>

#include "MathAsserts.h"
#include "platform/math/Mathf.h"

namespace lb {
namespace {

struct TurnCase {
  const char* name;
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

// The two combined cases tell the orders apart. With roll first, right goes to up and the yaw
// about up leaves it there; with yaw first it would end at back. Likewise pitch takes up to
// forward, and yaw then takes forward to right.
TEST(Quat, EulerFollowsLeftHandedYUpConvention) {
  const TurnCase cases[] = {
      {"yaw 90 turns forward to the right", {0, 90, 0}, Vec3::forward, Vec3::right},
      {"yaw -90 turns forward to the left", {0, -90, 0}, Vec3::forward, Vec3::left},
      {"yaw 180 turns forward to the back", {0, 180, 0}, Vec3::forward, Vec3::back},
      {"pitch 90 turns forward down", {90, 0, 0}, Vec3::forward, Vec3::down},
      {"pitch -90 turns forward up", {-90, 0, 0}, Vec3::forward, Vec3::up},
      {"roll 90 turns right to up", {0, 0, 90}, Vec3::right, Vec3::up},
      {"roll is applied before yaw", {0, 90, 90}, Vec3::right, Vec3::up},
      {"pitch is applied before yaw", {90, 90, 0}, Vec3::up, Vec3::right},
  };
  for (const TurnCase& c : cases) {
    EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.input, c.expected)) << c.name;
  }
}

TEST(Quat, EulerAnglesReadBackCanonicalAngles) {
  // Each pitch lies within 90 degrees of level, in 0 to 90 or 270 to 360. Only there can the same
  // three numbers be expected back, since a steeper pitch has an equivalent triple with a
  // shallower one.
  const Vec3 cases[] = {{0, 0, 0},      {30, 45, 60},  {10, 200, 300}, {350, 10, 5},
                        {80, 120, 250}, {280, 359, 1}, {89, 15, 30},   {271, 300, 200}};
  for (const Vec3& euler : cases) {
    const Vec3 back = Quat::Euler(euler).eulerAngles();
    // Compared through DeltaAngle so that 359.999 and 0.001 count as neighbours.
    EXPECT_NEAR(Mathf::DeltaAngle(back.x, euler.x), 0.0f, 2e-3f) << testing::PrintToString(euler);
    EXPECT_NEAR(Mathf::DeltaAngle(back.y, euler.y), 0.0f, 2e-3f) << testing::PrintToString(euler);
    EXPECT_NEAR(Mathf::DeltaAngle(back.z, euler.z), 0.0f, 2e-3f) << testing::PrintToString(euler);
  }
}

TEST(Quat, EulerAnglesRebuildTheSameRotation) {
  // Includes pitches past 90 and the straight up/down cases where yaw and roll share an axis.
  const Vec3 cases[] = {{120, 10, 20}, {-30, -45, -60}, {90, 30, 0},   {90, 30, 40},
                        {270, 30, 40}, {-90, 0, 15},    {180, 0, 180}, {720, -400, 33}};
  for (const Vec3& euler : cases) {
    // The angles themselves may differ here: pitch 120, yaw 10, roll 20 is the same rotation as
    // 60, 190, 200. So the angles read back are turned into a rotation again and the two rotations
    // are compared.
    const Quat q = Quat::Euler(euler);
    EXPECT_TRUE(SameRotation(Quat::Euler(q.eulerAngles()), q)) << testing::PrintToString(euler);
  }
}

TEST(Quat, EulerAnglesAreEachInZeroTo360) {
  EXPECT_TRUE(Near(Quat::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f));
  EXPECT_TRUE(Near(Quat::identity.eulerAngles(), Vec3::zero, 0.0f));
  // Adding 360 to -1e-5 in float rounds to exactly 360, as neighbouring floats there are about
  // 3e-5 apart. A plain wrap would therefore leave the half-open range.
  const Vec3 nearlyZero = Quat::Euler(-1e-5f, -1e-5f, -1e-5f).eulerAngles();
  for (float angle : {nearlyZero.x, nearlyZero.y, nearlyZero.z}) {
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
  }
}

TEST(Quat, DefaultIsIdentityAndAngleAxisMatchesEuler) {
  EXPECT_TRUE(SameRotation(Quat{}, Quat::identity, 0.0));
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(90, Vec3::up), Quat::Euler(0, 90, 0)));
  // The axis may have any length but zero; a zero axis names no direction and gives the identity,
  // whatever the angle.
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(40, {0, 0, 3}), Quat::Euler(0, 0, 40)));
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(40, Vec3::zero), Quat::identity, 0.0));
}

TEST(Quat, LookRotationPointsZAlongForward) {
  struct Case {
    const char* name;
    Vec3 forward;
    Vec3 up;
    Quat expected;
  };
  // The up vector is only a hint: its part along forward is dropped, so {1, 1, 0} serves as up
  // when looking right. When both are parallel, as in looking straight down, a bare cross product
  // would be zero, and the expected answer is a pure pitch.
  const Case cases[] = {
      {"forward", Vec3::forward, Vec3::up, Quat::identity},
      {"unnormalised forward", {0, 0, 5}, Vec3::up, Quat::identity},
      {"right", Vec3::right, Vec3::up, Quat::Euler(0, 90, 0)},
      {"back", Vec3::back, Vec3::up, Quat::Euler(0, 180, 0)},
      {"diagonal", {1, 0, 1}, Vec3::up, Quat::Euler(0, 45, 0)},
      {"down and ahead", {0, -1, 1}, Vec3::up, Quat::Euler(45, 0, 0)},
      {"rolled so up goes right", Vec3::forward, Vec3::right, Quat::Euler(0, 0, -90)},
      {"up not at right angles", Vec3::right, {1, 1, 0}, Quat::Euler(0, 90, 0)},
      {"straight down with default up", Vec3::down, Vec3::up, Quat::Euler(90, 0, 0)},
      {"zero forward", Vec3::zero, Vec3::up, Quat::identity},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quat::LookRotation(c.forward, c.up), c.expected)) << c.name;
  }
}

TEST(Quat, SlerpTakesTheShortestArc) {
  struct Case {
    const char* name;
    Quat from;
    Quat to;
    float t;
    Quat expected;
  };
  const Quat yaw90 = Quat::Euler(0, 90, 0);
  // The same rotation with the opposite sign. Its dot product with the identity is about -0.707,
  // so without a sign flip the blend would go the long way round.
  const Quat negatedYaw90{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  // A yaw of 270 is 90 the other way, hence -45 at the half. In the nearly equal case the sine by
  // which spherical weights are divided is close to zero.
  const Case cases[] = {
      {"halfway", Quat::identity, yaw90, 0.5f, Quat::Euler(0, 45, 0)},
      {"start", Quat::identity, yaw90, 0.0f, Quat::identity},
      {"end", Quat::identity, yaw90, 1.0f, yaw90},
      {"t above 1 clamps", Quat::identity, yaw90, 2.0f, yaw90},
      {"t below 0 clamps", Quat::identity, yaw90, -1.0f, Quat::identity},
      {"halfway the short way round", Quat::identity, Quat::Euler(0, 270, 0), 0.5f, Quat::Euler(0, -45, 0)},
      {"negated target is the same rotation", Quat::identity, negatedYaw90, 0.5f, Quat::Euler(0, 45, 0)},
      {"nearly equal", Quat::identity, Quat::Euler(0, 0.01f, 0), 0.5f, Quat::Euler(0, 0.005f, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quat::Slerp(c.from, c.to, c.t), c.expected)) << c.name;
  }
  // Past t = 1 the unclamped form keeps turning at the same rate, so 2 doubles the 90 degrees.
  EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(Quat::identity, yaw90, 2.0f), Quat::Euler(0, 180, 0)));
  EXPECT_TRUE(SameRotation(Quat::Lerp(Quat::identity, Quat::Euler(0, 270, 0), 0.5f), Quat::Euler(0, -45, 0)));
}

TEST(Quat, RotateTowardsStepsWithoutOvershooting) {
  struct Case {
    const char* name;
    float maxDegrees;
    Quat expected;
  };
  const Quat target = Quat::Euler(0, 90, 0);
  // The step is limited at the target only; a negative one is not clamped to zero but turns away
  // from it.
  const Case cases[] = {
      {"partial step", 30.0f, Quat::Euler(0, 30, 0)},
      {"exact step", 90.0f, target},
      {"large step stops at the target", 200.0f, target},
      {"zero step stays", 0.0f, Quat::identity},
      {"negative step turns away", -30.0f, Quat::Euler(0, -30, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(Quat::identity, target, c.maxDegrees), c.expected)) << c.name;
  }
  // With no arc between the two, a step divided by the angle would be 10 / 0; the target must come
  // back exactly.
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(target, target, 10.0f), target, 0.0));
}

TEST(Quat, AngleIsTheShortestTurnBetweenRotations) {
  struct Case {
    const char* name;
    Quat a;
    Quat b;
    float degrees;
  };
  const Quat q = Quat::Euler(10, 20, 30);
  // A 0.1 degree turn has a dot product only about 3.8e-7 short of 1, and Angle reports that as 0.
  // The tolerance of 0.02 is tight enough to tell that from a true 0.1.
  const Case cases[] = {
      {"quarter turn", Quat::identity, Quat::Euler(0, 90, 0), 90.0f},
      {"three quarters is a quarter the other way", Quat::identity, Quat::Euler(0, 270, 0), 90.0f},
      {"half turn", Quat::identity, Quat::Euler(0, 180, 0), 180.0f},
      {"about a tilted axis", q, q * Quat::AngleAxis(35, {1, 1, 0}), 35.0f},
      {"negated is the same rotation", q, {-q.x, -q.y, -q.z, -q.w}, 0.0f},
      {"tiny differences read as none", Quat::identity, Quat::Euler(0, 0.1f, 0), 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Quat::Angle(c.a, c.b), c.degrees, 0.02f) << c.name;
  }
}

TEST(Quat, EqualityComparesRotationsNotSigns) {
  const Quat q = Quat::Euler(10, 20, 30);
  EXPECT_EQ(q, (Quat{-q.x, -q.y, -q.z, -q.w}));
  // Equality has the same blind spot: 0.1 degrees still compares equal, while 1 degree, about
  // 3.8e-5 short of 1, does not.
  EXPECT_EQ(Quat::identity, Quat::Euler(0, 0.1f, 0));
  EXPECT_NE(Quat::identity, Quat::Euler(0, 1, 0));
}

TEST(Quat, InverseUndoesTheRotation) {
  const Quat q = Quat::Euler(25, -70, 140);
  const Vec3 v{1, 2, 3};
  EXPECT_TRUE(Near(Quat::Inverse(q) * (q * v), v));
  EXPECT_TRUE(SameRotation(q * Quat::Inverse(q), Quat::identity));
  // A quaternion of length zero cannot be normalised, so both functions fall back to the identity.
  EXPECT_TRUE(SameRotation(Quat::Inverse(Quat{0, 0, 0, 0}), Quat::identity, 0.0));
  EXPECT_TRUE(SameRotation(Quat::Normalize(Quat{0, 0, 0, 0}), Quat::identity, 0.0));
}

TEST(Quat, FromToRotationTurnsOneDirectionOntoTheOther) {
  struct Case {
    Vec3 from;
    Vec3 to;
  };
  // Opposite directions have a zero cross product and endlessly many valid turning axes. The loop
  // therefore checks only where the direction lands, not which rotation took it there.
  const Case cases[] = {
      {Vec3::forward, Vec3::right}, {{0, 0, 4}, {0, 3, 3}}, {Vec3::forward, Vec3::back}, {Vec3::right, Vec3::left},
      {Vec3::up, Vec3::down},       {{1, 2, 3}, {1, 2, 3}}, {{1, 2, 3}, {-3, 0.5f, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quat::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized()))
        << testing::PrintToString(c.from) << " -> " << testing::PrintToString(c.to);
  }
  EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::forward, Vec3::right), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::zero, Vec3::right), Quat::identity, 0.0));
}

}  // namespace
}  // namespace lb
