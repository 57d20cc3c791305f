#include <gtest/gtest.h>

#include "platform/data/HierarchyIndex.h"

namespace lb {
namespace {

// Paths are made only when a message asks, from the names up to the top.
TEST(HierarchyIndex, PathsJoinTheNamesFromTheTopDown) {
  HierarchyIndex index;
  const int stage = index.Add(HierarchyIndex::kSceneLevel, "Stage1");
  const int cannon = index.Add(stage, "Cannon");
  const int muzzle = index.Add(cannon, "Muzzle");
  const int unnamed = index.Add(cannon, "");
  const int top = index.Add(HierarchyIndex::kSceneLevel, "");
  const int belowUnnamedTop = index.Add(top, "Child");

  EXPECT_EQ(index.path(stage), "Stage1");
  EXPECT_EQ(index.path(muzzle), "Stage1/Cannon/Muzzle");
  EXPECT_EQ(index.path(unnamed), "Stage1/Cannon/");
  EXPECT_EQ(index.path(top), "");
  EXPECT_EQ(index.path(belowUnnamedTop), "/Child");
  EXPECT_EQ(index.Resolve(stage, 1, "Stage1/Cannon/Muzzle"), muzzle);
}

}  // namespace
}  // namespace lb
