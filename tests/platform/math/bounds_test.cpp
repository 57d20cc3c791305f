/*
 * Checks a box that is built from a centre and a full size but stores half of that size as
 * extents. The tests cover its corners, growing to take in points and boxes, containment, overlap,
 * closest points and resizing about the centre.
 */
#include "platform/math/Bounds.h"

#include <gtest/gtest.h>

#include "MathAsserts.h"

namespace lb {
namespace {

TEST(Bounds, TakesSizeAndReportsCorners) {
  const Bounds box({1, 2, 3}, {2, 4, 6});
  EXPECT_EQ(box.extents, (Vec3{1, 2, 3}));
  EXPECT_EQ(box.min(), (Vec3{0, 0, 0}));
  EXPECT_EQ(box.max(), (Vec3{2, 4, 6}));
  EXPECT_EQ(box.size(), (Vec3{2, 4, 6}));
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
  // A box of zero size still holds its centre point, so the origin counts: the first point gives
  // min (0, -1, 0) and max (2, 0, 0).
  Bounds box(Vec3::zero, Vec3::zero);
  box.Encapsulate({2, -1, 0});
  box.Encapsulate({-2, 3, 1});
  EXPECT_EQ(box.min(), (Vec3{-2, -1, 0}));
  EXPECT_EQ(box.max(), (Vec3{2, 3, 1}));

  box.Encapsulate({0, 0, 0.5f});  // already inside: unchanged
  EXPECT_EQ(box.min(), (Vec3{-2, -1, 0}));
  EXPECT_EQ(box.max(), (Vec3{2, 3, 1}));

  // This box spans x 4 to 6 and y and z -1 to 1, so only max x and min z move.
  box.Encapsulate(Bounds({5, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(box.min(), (Vec3{-2, -1, -1}));
  EXPECT_EQ(box.max(), (Vec3{6, 3, 1}));
}

TEST(Bounds, ContainsCountsFacesAsInside) {
  struct Case {
    Vec3 point;
    bool inside;
  };
  const Bounds box(Vec3::zero, {2, 2, 2});
  const Case cases[] = {{Vec3::zero, true},     {{1, 1, 1}, true},      {{-1, 0, 0.5f}, true},
                        {{1.01f, 0, 0}, false}, {{0, -1.5f, 0}, false}, {{0, 0, 3}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(box.Contains(c.point), c.inside) << testing::PrintToString(c.point);
  }
}

TEST(Bounds, IntersectsWhenOverlappingOrTouching) {
  const Bounds box(Vec3::zero, {2, 2, 2});
  EXPECT_TRUE(box.Intersects(Bounds({1.5f, 0, 0}, {2, 2, 2})));
  // The boxes span x -1 to 1 and 1 to 3. They share just the face at x = 1, which is enough; at
  // 2.1 a gap of 0.1 remains.
  EXPECT_TRUE(box.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(box.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(box.Intersects(Bounds({0, 0, -5}, {2, 2, 2})));
}

TEST(Bounds, ClosestPointClampsOntoTheBox) {
  const Bounds box(Vec3::zero, {2, 2, 2});
  EXPECT_EQ(box.ClosestPoint({5, 0.5f, -3}), (Vec3{1, 0.5f, -1}));
  EXPECT_EQ(box.ClosestPoint({0.2f, 0.3f, 0.4f}), (Vec3{0.2f, 0.3f, 0.4f}));
  // The closest point is (1, 0, 0), 3 away, and the result is squared.
  EXPECT_FLOAT_EQ(box.SqrDistance({4, 0, 0}), 9.0f);
}

TEST(Bounds, ExpandAndSetMinMaxKeepTheCentre) {
  Bounds box;
  box.SetMinMax({0, 0, 0}, {4, 2, 2});
  EXPECT_EQ(box.center, (Vec3{2, 1, 1}));
  // The amount is added to the full size, so each face moves out by 1.
  box.Expand(2);
  EXPECT_EQ(box.size(), (Vec3{6, 4, 4}));
  box.Expand({0, 2, 0});
  EXPECT_EQ(box.size(), (Vec3{6, 6, 4}));
  EXPECT_EQ(box.center, (Vec3{2, 1, 1}));
}

}  // namespace
}  // namespace lb
