/*
 * Bakes small hand-built scenes into a navigation mesh and checks the result through point samples
 * and paths, along with the reading of bake settings and the log messages of bakes that fail. The
 * fixture tests fill a NavMeshBuildSource, bake it and then ask the static NavMesh queries, which
 * take no mesh and answer from whatever the last bake left. So settings have to go in before the
 * bake, and queries come after it. Many expected positions are the edge of a floor or box shifted
 * by the agent radius of 0.5, so a change of the default settings moves them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "navigation_fixture.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuildSettings.h"

namespace {

namespace fs = std::filesystem;

using lb::NavMesh;
using lb::NavMeshBuildSettings;
using lb::NavMeshBuildSource;
using lb::NavMeshHit;
using lb::NavMeshPath;
using lb::NavMeshPathStatus;
using lb::Near;
using lb::Vec3;
using lb::testing::AddFloor;

class NavMeshBakeTest : public lb::testing::NavigationTest {};

// Tells whether the mesh has a point within the given distance of p. Height counts towards that
// distance, so a point 1 m above the floor needs a reach of at least 1. The reach is kept small in
// most checks so that a neighbouring surface cannot answer for the one being tested.
bool OnMesh(Vec3 p, float within = 0.2f) {
  NavMeshHit hit;
  return NavMesh::SamplePosition(p, hit, within, NavMesh::AllAreas);
}

TEST(NavMeshBuildSettingsTest, ReadsTheNavigationKeyOfTheBuildFile) {
  const auto json = lb::Json::parse(R"({"scenes": [], "navigation": {"agentRadius": 0.3, "agentSlope": 30}})");
  const auto settings = lb::ParseNavMeshBuildSettings(json, "build.json");
  // A fatal check, because the lines below dereference the result, which holds settings only on
  // success.
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_FLOAT_EQ(settings->agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(settings->agentSlope, 30.0f);
  EXPECT_FLOAT_EQ(settings->agentHeight, 2.0f);  // absent keys keep their defaults
  EXPECT_FLOAT_EQ(settings->agentClimb, 0.4f);
}

TEST(NavMeshBuildSettingsTest, DefaultsWithoutTheNavigationKey) {
  const auto settings = lb::ParseNavMeshBuildSettings(lb::Json::parse(R"({"scenes": []})"), "build.json");
  ASSERT_TRUE(settings.ok());
  EXPECT_FLOAT_EQ(settings->agentRadius, 0.5f);
  EXPECT_FLOAT_EQ(settings->agentSlope, 45.0f);
}

TEST(NavMeshBuildSettingsTest, BadValuesAreNamedWithTheirFile) {
  struct Case {
    const char* navigation;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"agentRadius": "wide"})", "build.json: navigation.agentRadius: expected a number, got \"wide\""},
      {R"({"agentSpeed": 3})", "build.json: navigation: unknown key \"agentSpeed\""},
      {R"({"cellSize": 0})", "build.json: navigation.cellSize: 0 is out of range"},
      {R"({"agentSlope": 90})", "build.json: navigation.agentSlope: 90 is out of range"},
      {R"({"agentClimb": 3})", "build.json: navigation.agentClimb: 3 is out of range"},
      {R"([1, 2])", "build.json: navigation: expected an object"},
  };
  for (const Case& c : cases) {
    // Wraps the case's text as the value of the navigation key. The last case puts an array there,
    // which reaches the check of the value's own type instead of a check on one of its keys.
    const auto json = lb::Json::parse(std::string(R"({"navigation": )") + c.navigation + "}");
    const auto settings = lb::ParseNavMeshBuildSettings(json, "build.json");
    ASSERT_FALSE(settings.ok()) << c.navigation;
    // Looks for the expected text inside the message, so the error may carry more words around it.
    EXPECT_NE(settings.error().find(c.expected), std::string::npos) << settings.error();
  }
}

TEST_F(NavMeshBakeTest, GroundIsWalkableAwayFromItsEdgesByTheAgentRadius) {
  NavMeshBuildSource source;
  AddFloor(source, 10, 10);
  Bake(source);
  EXPECT_GT(navigation().polygonCount(), 0);
  // The floor reaches x = 5, and the radius of 0.5 pulls the mesh back to about 4.5. So 4.2 is on
  // it, while from 4.8 the nearest mesh is some 0.3 away, further than the 0.1 allowed.
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  EXPECT_TRUE(OnMesh({4.2f, 0, 0}));
  EXPECT_FALSE(OnMesh({4.8f, 0, 0}, 0.1f));  // within the radius of the edge
}

TEST_F(NavMeshBakeTest, ObstaclesAreCarvedOutWithTheAgentRadiusAroundThem) {
  NavMeshBuildSource source;
  AddFloor(source, 20, 20);
  // Sizes are full extents: this box covers z from -0.5 to 0.5 and its top is at y = 2. With the
  // radius added the hole reaches about z = 1, which puts 0.8 inside it and 1.3 outside.
  source.AddObstacleBox({0, 1, 0}, {4, 2, 1});
  // Low enough to step onto, yet carved: an obstacle is never walked over.
  source.AddObstacleBox({6, 0.1f, 6}, {2, 0.2f, 2});
  Bake(source);
  // Samples from the top of the box with a reach of 1.25 m. The floor is 2 m below, so only mesh
  // on the box itself could be found.
  EXPECT_FALSE(OnMesh({0, 2, 0}, 2.5f * 0.5f));
  EXPECT_FALSE(OnMesh({0, 0, 0.8f}, 0.1f));
  EXPECT_TRUE(OnMesh({0, 0, 1.3f}));
  EXPECT_FALSE(OnMesh({6, 0.2f, 6}, 0.5f));
  EXPECT_TRUE(OnMesh({6, 0, 8}));
}

TEST_F(NavMeshBakeTest, RotatedObstaclesAreCarvedAlongTheirOwnAxes) {
  NavMeshBuildSource source;
  AddFloor(source, 20, 20);
  source.AddObstacleBox({0, 1, 0}, {8, 2, 0.5f}, lb::Quat::Euler(0, 45, 0));
  Bake(source);
  // Turning by 45 degrees about y sends the x axis towards (0.71, 0, -0.71), so the wall's middle
  // line passes through this point, 2.8 m from the centre and within the half length of 4. A wall
  // carved without its rotation would leave the point walkable.
  EXPECT_FALSE(OnMesh({2, 0, -2}, 0.1f));  // on the rotated wall's line
  EXPECT_TRUE(OnMesh({2.5f, 0, 2.5f}));    // far off it, where the unrotated wall would be near
}

TEST_F(NavMeshBakeTest, SeparateGroundBakesAsIslands) {
  NavMeshBuildSource source;
  AddFloor(source, 6, 6, {-5, 0, 0});
  AddFloor(source, 6, 6, {5, 0, 0});
  Bake(source);
  EXPECT_TRUE(OnMesh({-5, 0, 0}));
  EXPECT_TRUE(OnMesh({5, 0, 0}));
  // The inner edges of the floors are at x = -2 and 2 and the mesh stops about 0.5 short of them,
  // so a reach of 1 m from the middle touches neither island.
  EXPECT_FALSE(OnMesh({0, 0, 0}, 1.0f));

  NavMeshPath path;
  // A goal on another island does not make the call fail. Only the status tells that the path
  // stops early, so callers have to look at both.
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners().empty());
  EXPECT_LT(path.corners().back().x, -1.5f);  // ends on the near island
}

TEST_F(NavMeshBakeTest, SteepAndLowCeilingGroundIsNotWalkable) {
  NavMeshBuildSource source;
  AddFloor(source, 10, 10);
  // A 60 degree ramp beside the floor, and a slab 1 m above part of it.
  source.AddBox({20, 2, 0}, {6, 0.2f, 6}, lb::Quat::Euler(0, 0, 60));
  source.AddBox({0, 1.05f, 3}, {10, 0.1f, 4});
  Bake(source);
  EXPECT_FALSE(OnMesh({20, 2, 0}, 1.5f));
  // The short reach keeps the top of the slab, at 1.1 m, from answering for the floor under it.
  EXPECT_FALSE(OnMesh({0, 0, 3}, 0.3f));
  EXPECT_TRUE(OnMesh({0, 0, -3}));
}

TEST_F(NavMeshBakeTest, ATallBlockOverTheFloorLeavesNoRoomUnderItsUnderside) {
  struct Case {
    const char* what;
    Vec3 center, size;
    lb::Quat rotation;
  };
  // Undersides 1 m up; the tops are well over an agent's height above the floor.
  const Case cases[] = {
      {"upright", {0, 2.5f, 3}, {10, 3, 4}, lb::Quat::identity},
      {"turned about up", {0, 2.5f, 3}, {10, 3, 4}, lb::Quat::Euler(0, 30, 0)},
      {"tilted", {0, 3.0f, 3}, {10, 3, 4}, lb::Quat::Euler(10, 0, 0)},
  };
  for (const Case& c : cases) {
    // Boxes add up in a source, so each case starts a new one; its bake then replaces the mesh of
    // the case before.
    NavMeshBuildSource source;
    AddFloor(source, 20, 20);
    source.AddBox(c.center, c.size, c.rotation);
    Bake(source);
    EXPECT_FALSE(OnMesh({0, 0, 3}, 0.3f)) << c.what;
    EXPECT_TRUE(OnMesh({0, 0, -7})) << c.what;
    // The block's own top must stay walkable. Upright it is at 2.5 + 1.5 = 4; the tilted one
    // passes about 4.5 over this point, which the reach of 1 covers.
    EXPECT_TRUE(OnMesh({0, 4, 3}, 1.0f)) << c.what;
  }
  // A floor of triangles counts as something under the block too.
  NavMeshBuildSource source;
  // Two triangles sharing a diagonal make the same 20 m square as the floor above, with both wound
  // the same way.
  source.AddTriangle({-10, 0, -10}, {10, 0, -10}, {10, 0, 10});
  source.AddTriangle({-10, 0, -10}, {10, 0, 10}, {-10, 0, 10});
  source.AddBox({0, 2.5f, 0}, {8, 3, 8});
  Bake(source);
  EXPECT_FALSE(OnMesh({0, 0, 0}, 0.3f));
  EXPECT_TRUE(OnMesh({0, 0, -8}));
  EXPECT_TRUE(OnMesh({0, 4, 0}));
}

TEST_F(NavMeshBakeTest, ALevelTooLargeForTheCellSizeFailsAndNamesTheSetting) {
  lb::LogCapture log;
  NavMeshBuildSettings settings;
  // The 2000 m sides give 2000 / 0.25 = 8000 cells each way. The value also has to show up in the
  // logged message below.
  settings.cellSize = 0.25f;
  navigation().set_settings(settings);
  NavMeshBuildSource huge;
  AddFloor(huge, 2000, 2000);  // 64 million columns
  EXPECT_FALSE(navigation().Bake(huge));
  EXPECT_FALSE(navigation().hasNavMesh());
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "too large for a cell size of 0.25 m"));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "raise navigation.cellSize"));
}

TEST_F(NavMeshBakeTest, TheGameCellSizeKeepsLaneGapsOpenAndBridgesWalkable) {
  // The game's own settings, as its build file sets them.
  const fs::path buildFile = fs::path(LB_SOURCE_DIR) / "assets" / "build.json";
  const auto game = lb::ReadNavMeshBuildSettings(buildFile);
  ASSERT_TRUE(game.ok()) << game.error();
  navigation().set_settings(*game);
  // Two 6 m lanes 1 m apart, as in the levels, joined by a 4 m bridge at their far end.
  NavMeshBuildSource source;
  // The lanes cover x from -6.5 to -0.5 and from 0.5 to 6.5, and end at z = 15, where the bridge
  // begins. All three tops are at y = 0, so no climb is involved.
  source.AddBox({-3.5f, -0.5f, 0}, {6, 1, 30});
  source.AddBox({3.5f, -0.5f, 0}, {6, 1, 30});
  source.AddBox({0, -0.25f, 17}, {13, 0.5f, 4});
  Bake(source);
  // A reach of 0.4 cannot get to either lane's edge at 0.5, so a hit could only come from mesh
  // laid over the gap.
  EXPECT_FALSE(OnMesh({0, 0, 0}, 0.4f));
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-3.5f, 0, 0}, {3.5f, 0, 0}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  float furthest = 0.0f;
  // A way straight across would stay near z = 0, so the largest z among the corners tells which
  // route was taken.
  for (Vec3 corner : path.corners()) furthest = std::max(furthest, corner.z);
  EXPECT_GT(furthest, 15.0f);  // over the bridge, not across the gap
}

TEST_F(NavMeshBakeTest, ABakeReplacesTheMeshBeforeIt) {
  NavMeshBuildSource first;
  AddFloor(first, 6, 6, {-20, 0, 0});
  Bake(first);
  NavMeshBuildSource second;
  AddFloor(second, 6, 6, {20, 0, 0});
  Bake(second);
  EXPECT_FALSE(OnMesh({-20, 0, 0}, 1.0f));
  EXPECT_TRUE(OnMesh({20, 0, 0}));
}

TEST_F(NavMeshBakeTest, AFailedBakeLeavesNoMeshAndSaysWhy) {
  NavMeshBuildSource ground;
  AddFloor(ground, 6, 6);
  // A good bake comes first so that the failing one has a mesh to lose.
  Bake(ground);

  lb::LogCapture log;
  NavMeshBuildSource tooNarrow;
  tooNarrow.AddBox({0, -0.5f, 0}, {0.6f, 1, 10});  // narrower than the agent
  EXPECT_FALSE(navigation().Bake(tooNarrow));
  EXPECT_FALSE(navigation().hasNavMesh());
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "nothing walkable"));
  EXPECT_FALSE(OnMesh({0, 0, 0}, 1.0f));

  // Obstacles only take ground away. A source without any ground gets its own message, different
  // from ground that erodes to nothing.
  NavMeshBuildSource onlyObstacles;
  onlyObstacles.AddObstacleBox({0, 0, 0}, {1, 1, 1});
  EXPECT_FALSE(navigation().Bake(onlyObstacles));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "no ground geometry"));
}

TEST_F(NavMeshBakeTest, BadSettingsRefuseTheBake) {
  lb::LogCapture log;
  NavMeshBuildSettings settings;
  // These settings do not come through the build file parser, which turns such values down, so the
  // bake has to check them itself.
  settings.cellSize = -1;
  navigation().set_settings(settings);
  NavMeshBuildSource source;
  AddFloor(source, 6, 6);
  EXPECT_FALSE(navigation().Bake(source));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "cellSize"));
}

TEST_F(NavMeshBakeTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
  NavMeshBuildSource source;
  AddFloor(source, 10, 10);
  Bake(source);
  struct Case {
    Vec3 from;
    float maxDistance;
    bool found;
    Vec3 expected;
  };
  // On a miss the position is expected to be the query point, which is why those rows repeat it.
  // The mesh ends near x = 4.5, so from x = 6 the edge is 1.5 away: a reach of 2 finds it and 1
  // does not.
  const Case cases[] = {
      {{1, 1, 2}, 1.5f, true, {1, 0, 2}},                                          // straight down
      {{1, 1, 2}, 0.9f, false, {1, 1, 2}},                                         // the floor is 1 away
      {{6, 0, 0}, 2.0f, true, {4.5f, 0, 0}},                                       // beside the mesh: its nearest edge
      {{6, 0, 0}, 1.0f, false, {6, 0, 0}},   {{0, 0, 0}, 0.01f, true, {0, 0, 0}},  // on the mesh itself
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.maxDistance, NavMesh::AllAreas), c.found)
        << ::testing::PrintToString(c.from) << " within " << c.maxDistance;
    EXPECT_EQ(hit.hit, c.found);
    EXPECT_TRUE(Near(hit.position, c.expected, 0.2f)) << ::testing::PrintToString(c.from);
    if (c.found) {
      EXPECT_NEAR(hit.distance, Vec3::Distance(c.from, hit.position), 1e-4f);
    }
  }
}

TEST_F(NavMeshBakeTest, SamplePositionFailsWithoutAMeshOrWithoutAnArea) {
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMesh::AllAreas));
  NavMeshBuildSource source;
  AddFloor(source, 10, 10);
  Bake(source);
  // The last argument is a mask of areas. With 0 no area is admitted, so even a point on the mesh
  // fails, while 1 is enough for this floor.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, 0));
  EXPECT_FALSE(NavMesh::SamplePosition({0, NAN, 0}, hit, 5, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, 1));
}

TEST_F(NavMeshBakeTest, CalculatePathGoesAroundAnObstacle) {
  NavMeshBuildSource source;
  AddFloor(source, 20, 20);
  source.AddObstacleBox({0, 1, 0}, {6, 2, 1});
  Bake(source);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  // A straight path would have just its start and end; a third corner shows that it bends around
  // the box.
  ASSERT_GE(path.corners().size(), 3u);
  EXPECT_TRUE(Near(path.corners().front(), {0, 0, -5}, 0.05f));
  EXPECT_TRUE(Near(path.corners().back(), {0, 0, 5}, 0.05f));
  // The corners follow the rim of the hole, about 0.5 from the box; 0.4 leaves room for the
  // rounding to cells.
  for (Vec3 corner : path.corners()) EXPECT_GE(lb::testing::DistanceToFootprint(corner, {0, 1, 0}, {6, 2, 1}), 0.4f);
}

}  // namespace
