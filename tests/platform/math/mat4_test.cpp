/*
 * Checks how matrices made from a position, rotation and scale act on points, how products are
 * ordered and what inverting gives. A shared table of poses drives the first two tests; the others
 * use single matrices with results worked out by hand.
 */
#include "platform/math/Mat4.h"

#include <gtest/gtest.h>

#include "MathAsserts.h"

namespace lb {
namespace {

struct Pose {
  Vec3 position;
  Vec3 euler;
  Vec3 scale;
};

// From no change at all, through uniform and uneven scales with mixed angles, to a mirrored x
// axis, where the determinant is negative.
const Pose kPoses[] = {
    {Vec3::zero, Vec3::zero, Vec3::one},         {{1, 2, 3}, {0, 90, 0}, Vec3::one},
    {{-4, 0.5f, 10}, {30, -45, 120}, {2, 2, 2}}, {{0, -7, 2}, {80, 10, 0}, {0.5f, 3, 1.5f}},
    {{5, 5, 5}, {0, 0, 0}, {-1, 1, 1}},
};

TEST(Mat4, TrsScalesThenRotatesThenTranslates) {
  const Vec3 point{0.3f, -1.2f, 2};
  for (const Pose& pose : kPoses) {
    const Quat rotation = Quat::Euler(pose.euler);
    const Mat4 trs = Mat4::TRS(pose.position, rotation, pose.scale);
    // Worked out with quaternion and vector operations alone, so it does not lean on the matrix
    // product under test.
    const Vec3 expected = pose.position + rotation * Vec3::Scale(pose.scale, point);
    EXPECT_TRUE(Near(trs.MultiplyPoint(point), expected)) << testing::PrintToString(pose.euler);
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(point), expected));
    // The position is left out here: vectors are scaled and rotated but not moved.
    EXPECT_TRUE(Near(trs.MultiplyVector(point), rotation * Vec3::Scale(pose.scale, point)));
    EXPECT_EQ(trs.GetPosition(), pose.position);
  }
}

TEST(Mat4, InverseUndoesTrs) {
  const Vec3 point{0.3f, -1.2f, 2};
  for (const Pose& pose : kPoses) {
    const Mat4 trs = Mat4::TRS(pose.position, Quat::Euler(pose.euler), pose.scale);
    const Mat4 inverse = trs.inverse();
    EXPECT_TRUE(Near(inverse.MultiplyPoint(trs.MultiplyPoint(point)), point));
    const Mat4 product = trs * inverse;
    for (std::size_t row = 0; row < 4; ++row) {
      for (std::size_t column = 0; column < 4; ++column) {
        EXPECT_NEAR(product(row, column), Mat4::identity(row, column), 1e-5f);
      }
    }
  }
}

TEST(Mat4, ProductAppliesTheRightHandSideFirst) {
  const Mat4 parent = Mat4::TRS({10, 0, 0}, Quat::Euler(0, 90, 0), {2, 2, 2});
  const Mat4 child = Mat4::TRS({0, 0, 1}, Quat::identity, Vec3::one);
  // The child moves the origin to (0, 0, 1), then the parent doubles it to (0, 0, 2), turns it to
  // (2, 0, 0) and adds 10 to x. The other order would give (10, 0, 1).
  EXPECT_TRUE(Near((parent * child).MultiplyPoint(Vec3::zero), {12, 0, 0}));
}

TEST(Mat4, InverseOfASingularMatrixIsZero) {
  // A y scale of 0 flattens space, so the determinant is 0 and no inverse exists. Callers get all
  // zeros instead of infinities or NaN.
  const Mat4 flat = Mat4::TRS({1, 2, 3}, Quat::identity, {1, 0, 1});
  for (float value : Mat4::Inverse(flat).m) EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace lb
