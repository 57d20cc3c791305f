/*
 * Drives navigation agents through whole walks in a simulated world and checks what a caller can
 * observe: position, velocity, facing, path state and log output. A test normally bakes a mesh,
 * spawns an agent, gives it a destination and steps frames until it arrives or a limit runs out.
 * Measurements that matter along the way are taken in a callback on each frame. The last part
 * walks crowds to show that the neighbour search changes no bit of the result and that steady
 * walking allocates nothing, then tests that search directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AllocationCounter.h"
#include "navigation_fixture.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavAgentNeighbours.h"
#include "platform/navigation/NavMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace {

using lb::NavMeshAgent;
using lb::NavMeshBuildSource;
using lb::NavMeshPathStatus;
using lb::Near;
using lb::Quat;
using lb::Vec3;
using lb::testing::AddFloor;
using lb::testing::DistanceToFootprint;

// Shared by the bake and by the clearance check, so that both speak of the same box.
constexpr Vec3 kWallCenter{0, 1, 0};
constexpr Vec3 kWallSize{6, 2, 1};

class NavMeshAgentTest : public lb::testing::NavigationTest {
 protected:
  // A 20 x 20 floor with a wall across the middle, between z = -5 and z = 5.
  static void BakeFloorWithWall() {
    NavMeshBuildSource source;
    AddFloor(source, 20, 20);
    source.AddObstacleBox(kWallCenter, kWallSize);
    Bake(source);
  }
  // The floors cover x from -10 to -2 and from 2 to 10, leaving a gap of 4 that no path can
  // bridge.
  static void BakeTwoIslands() {
    NavMeshBuildSource source;
    AddFloor(source, 8, 8, {-6, 0, 0});
    AddFloor(source, 8, 8, {6, 0, 0});
    Bake(source);
  }
};

TEST_F(NavMeshAgentTest, WalksAroundACarvedObstacleAndArrives) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({0, 0, -5});
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  // Around the wall, not through it: longer than the straight 10 m.
  EXPECT_GT(agent.remainingDistance(), 12.0f);

  // Starts far above any real distance, so the first frame replaces it.
  float closestToWall = 100.0f;
  // StepUntil returns the number of frames taken, or -1 if the condition never held within the
  // limit, here 20 seconds at 60 frames each. The second lambda runs while stepping, so a corner
  // cut on the way is noticed even though the agent ends in the right place.
  const int frames =
      StepUntil([&] { return Arrived(agent); }, 60 * 20,
                [&] {
                  closestToWall = std::min(closestToWall,
                                           DistanceToFootprint(agent.transform().position(), kWallCenter, kWallSize));
                });
  ASSERT_GT(frames, 0) << "never arrived; remaining " << agent.remainingDistance();
  EXPECT_GE(closestToWall, agent.radius - 0.15f);  // within a voxel or so of the radius
  EXPECT_TRUE(Near(agent.transform().position(), {0, 0, 5}, 0.05f));
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.0f);
  EXPECT_TRUE(agent.hasPath());  // the path stays after arrival
  StepFrames(5);
  EXPECT_TRUE(Near(agent.velocity(), Vec3::zero, 1e-3f));
}

TEST_F(NavMeshAgentTest, AnotherIslandGivesAPartialPathThatNeverArrives) {
  BakeTwoIslands();
  NavMeshAgent& agent = SpawnAgent({-6, 0, 0});
  const Vec3 target{6, 0, 0};
  ASSERT_TRUE(agent.SetDestination(target));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_EQ(StepUntil([&] { return Arrived(agent); }, 60 * 10), -1);
  // It walked to the reachable point nearest to the target, at the near island's edge.
  EXPECT_GT(agent.transform().position().x, -2.8f);
  // The island ends at x = -2, but the centre of the agent has to stop short of that edge.
  EXPECT_LT(agent.transform().position().x, -2.0f);
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_GT(Vec3::Distance(agent.transform().position(), target), 4.0f);
}

TEST_F(NavMeshAgentTest, StopsWithinItsStoppingDistance) {
  BakeFloorWithWall();
  // Both rounds use the same world and the same starting point, which is why each agent is
  // deactivated at the end of its round. Left active, the first would be avoided by the second and
  // disturb the measured gap.
  for (float stopping : {0.5f, 2.0f}) {
    NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
    agent.stoppingDistance = stopping;
    ASSERT_TRUE(agent.SetDestination({4, 0, -6}));
    ASSERT_GT(StepUntil([&] { return Arrived(agent); }, 60 * 10), 0) << stopping;
    StepFrames(60);  // settle
    // Measured a second after arrival, so any creeping towards the end still counts. For a
    // stopping distance of 2 the gap must lie between 1.8 and 2.
    const float gap = Vec3::Distance(agent.transform().position(), {4, 0, -6});
    EXPECT_LE(gap, stopping) << stopping;
    EXPECT_GT(gap, stopping - 0.2f) << "braked for the stopping distance, not for the end";
    EXPECT_TRUE(Near(agent.velocity(), Vec3::zero, 1e-3f));
    agent.gameObject().SetActive(false);
  }
}

TEST_F(NavMeshAgentTest, AcceleratesToItsSpeedAndBrakesWithoutOvershooting) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  StepFrames(15);  // a quarter second at 8 m/s²
  // 15 / 60 s times 8 m/s² is 2 m/s. The desired velocity is already at full speed by then, as it
  // leaves out the acceleration limit.
  EXPECT_NEAR(agent.velocity().magnitude(), 2.0f, 0.15f);
  EXPECT_NEAR(agent.desiredVelocity().magnitude(), agent.speed, 1e-3f);
  StepFrames(45);
  // A whole second of acceleration would allow 8 m/s, so it is the agent's speed that sets the
  // limit now.
  EXPECT_NEAR(agent.velocity().magnitude(), agent.speed, 1e-3f);

  // The greatest x of the whole walk is kept, because an overshoot that was corrected later would
  // not show in the final position.
  float farthest = -100.0f;
  ASSERT_GT(StepUntil([&] { return Arrived(agent); }, 60 * 10,
                      [&] { farthest = std::max(farthest, agent.transform().position().x); }),
            0);
  EXPECT_LE(farthest, 8.0f + 1e-3f);
}

TEST_F(NavMeshAgentTest, TurnsToFaceItsWayAtItsAngularSpeed) {
  BakeFloorWithWall();
  NavMeshAgent& turning = SpawnAgent({-8, 0, -6}, "turning");
  NavMeshAgent& fixed = SpawnAgent({-8, 0, 6}, "fixed");
  fixed.updateRotation = false;
  ASSERT_TRUE(turning.SetDestination({8, 0, -6}));  // along +x, facing +z: a quarter turn
  ASSERT_TRUE(fixed.SetDestination({8, 0, 6}));
  StepFrames(30);
  // Half a second for 60 degrees means 120 degrees a second, so the quarter turn takes 0.75 s and
  // is over by the check at one second.
  EXPECT_NEAR(Quat::Angle(Quat::identity, turning.transform().rotation()), 60.0f, 2.5f);
  StepFrames(30);
  EXPECT_TRUE(lb::SameRotation(turning.transform().rotation(), Quat::LookRotation(Vec3::right), 0.5));
  EXPECT_TRUE(lb::SameRotation(fixed.transform().rotation(), Quat::identity));
}

// The facing for an unchanged heading is kept from frame to frame; a turn given by someone else
// must still be undone, and a new heading must still be faced.
TEST_F(NavMeshAgentTest, TurnedAwayOnAStraightWayItTurnsBackThenFacesTheNextHeading) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6}, "agent");
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  StepFrames(90);
  ASSERT_TRUE(lb::SameRotation(agent.transform().rotation(), Quat::LookRotation(Vec3::right), 0.5));

  // The heading stays the same while the rotation is changed from outside. An agent that compared
  // only headings would think it had nothing to do and keep facing +z.
  agent.transform().set_rotation(Quat::identity);
  StepFrames(60);
  EXPECT_TRUE(lb::SameRotation(agent.transform().rotation(), Quat::LookRotation(Vec3::right), 0.5));

  ASSERT_TRUE(agent.SetDestination({-8, 0, -6}));  // back the way it came
  // A half turn at 120 degrees a second takes 1.5 s, so two seconds leave some room for reversing.
  StepFrames(120);
  EXPECT_TRUE(lb::SameRotation(agent.transform().rotation(), Quat::LookRotation(Vec3::left), 0.5));
}

TEST_F(NavMeshAgentTest, IsStoppedHoldsStillAndKeepsThePath) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  StepFrames(30);
  agent.isStopped = true;
  StepFrames(60);
  // Taken after a second of braking; from here on even a slow drift would fail the comparison.
  const Vec3 held = agent.transform().position();
  StepFrames(10);
  EXPECT_TRUE(Near(agent.transform().position(), held, 1e-4f));
  EXPECT_TRUE(agent.hasPath());
  agent.isStopped = false;
  // No new destination is given: clearing the flag has to be enough to resume, which proves the
  // path was kept.
  EXPECT_GT(StepUntil([&] { return Arrived(agent); }, 60 * 10), 0);
}

TEST_F(NavMeshAgentTest, ResetPathStopsTheWalk) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  StepFrames(30);
  agent.ResetPath();
  // After an arrival the remaining distance is 0 as well, but the path stays. hasPath is therefore
  // what tells a finished walk from a dropped one.
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathInvalid);
  StepFrames(60);
  EXPECT_TRUE(Near(agent.velocity(), Vec3::zero, 1e-3f));
  EXPECT_LT(agent.transform().position().x, -3.0f);
}

TEST_F(NavMeshAgentTest, WarpWhileDisabledMovesTheObjectAndTheAgentStartsThere) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  StepFrames(10);
  agent.set_enabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  // Warp succeeds although the agent is off the mesh while disabled: the object moves at once, and
  // enabling the agent later picks up from that position.
  EXPECT_TRUE(agent.Warp({5, 0, 5}));
  EXPECT_TRUE(Near(agent.transform().position(), {5, 0, 5}, 1e-3f));
  StepFrames(10);  // a disabled agent does not move
  EXPECT_TRUE(Near(agent.transform().position(), {5, 0, 5}, 1e-3f));

  agent.set_enabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());  // disabling forgot the path
  // A few frames more, to show that the walk begun before the agent was disabled does not resume.
  StepFrames(3);
  EXPECT_TRUE(Near(agent.transform().position(), {5, 0, 5}, 1e-3f));
}

TEST_F(NavMeshAgentTest, WarpMovesAnEnabledAgentAndDropsItsPath) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  agent.baseOffset = 1.0f;
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  StepFrames(10);
  // The given height of 0.5 is not kept: the point is moved onto the mesh at y = 0 and baseOffset
  // then adds 1, giving y = 1.
  EXPECT_TRUE(agent.Warp({5, 0.5f, 5}));
  EXPECT_TRUE(Near(agent.transform().position(), {5, 1, 5}, 1e-3f));  // on the mesh, lifted by baseOffset
  EXPECT_FALSE(agent.hasPath());

  const Vec3 before = agent.transform().position();
  // The floor ends at 10 in x and z, so a failed warp must leave both the position and the place
  // on the mesh unchanged.
  EXPECT_FALSE(agent.Warp({50, 0, 50}));  // no mesh there: stays
  EXPECT_TRUE(Near(agent.transform().position(), before, 1e-4f));
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, ADisabledAgentDoesNotBlockAndAnEnabledOneKeepsApart) {
  BakeFloorWithWall();
  NavMeshAgent& walker = SpawnAgent({-8, 0, -6}, "walker");
  NavMeshAgent& standing = SpawnAgent({0, 0, -6}, "standing");
  standing.set_enabled(false);
  ASSERT_TRUE(walker.SetDestination({8, 0, -6}));
  float closest = 100.0f;
  // Holds closest by reference and serves both walks, so closest has to be reset before the second
  // one; otherwise the near pass of the first would still count.
  auto track = [&] {
    closest = std::min(closest, Vec3::Distance(walker.transform().position(), standing.transform().position()));
  };
  ASSERT_GT(StepUntil([&] { return Arrived(walker); }, 60 * 10, track), 0);
  EXPECT_LT(closest, 0.1f);  // walked straight through its spot

  standing.set_enabled(true);
  closest = 100.0f;
  ASSERT_TRUE(walker.SetDestination({-8, 0, -6}));
  StepUntil([&] { return Arrived(walker); }, 60 * 10, track);
  // The two radii add up to the distance at which the agents would touch; 0.15 of overlap is
  // tolerated.
  EXPECT_GT(closest, walker.radius + standing.radius - 0.15f);
}

TEST_F(NavMeshAgentTest, SetDestinationFailsOffTheMeshAndKeepsThePath) {
  BakeFloorWithWall();
  // Has to exist before the calls that log, as the last check looks for a warning naming the
  // stranded object.
  lb::LogCapture log;
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
  EXPECT_FALSE(agent.SetDestination({80, 0, 80}));
  // NaN makes each ordered comparison false, so a bounds test that only asks whether a value is
  // too large would let it through.
  EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
  // Neither refused call may overwrite the earlier destination.
  EXPECT_TRUE(Near(agent.destination(), {8, 0, -6}, 1e-3f));

  NavMeshAgent& stranded = SpawnAgent({60, 0, 60}, "stranded");
  EXPECT_FALSE(stranded.isOnNavMesh());
  EXPECT_FALSE(stranded.SetDestination({0, 0, -6}));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Warning, "\"stranded\" cannot take a destination"));
}

TEST_F(NavMeshAgentTest, AnAgentEnabledBeforeTheBakeIsPutOnTheMeshByIt) {
  NavMeshAgent& agent = SpawnAgent({-8, 0.5f, -6});
  EXPECT_FALSE(agent.isOnNavMesh());
  StepFrames(2);
  // The agent has already been enabled and stepped without a mesh. The bake itself must place it,
  // since no frame is stepped before the next check.
  BakeFloorWithWall();
  EXPECT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
  EXPECT_GT(StepUntil([&] { return Arrived(agent); }, 60 * 20), 0);
}

TEST_F(NavMeshAgentTest, ARebakeKeepsTheDestinationOnTheNewMesh) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({0, 0, -5});
  ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
  StepFrames(20);
  NavMeshBuildSource open;
  AddFloor(open, 20, 20);
  // The destination is not set again, so the path checked below must have been planned anew by the
  // bake. Starting 10 m away and already some way along, the agent has less than 10 m left once
  // the wall is gone.
  Bake(open);  // the wall is gone: the way is straight now
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_LT(agent.remainingDistance(), 10.0f);
  EXPECT_GT(StepUntil([&] { return Arrived(agent); }, 60 * 10), 0);
}

TEST_F(NavMeshAgentTest, MovingTheObjectMovesTheAgent) {
  BakeFloorWithWall();
  NavMeshAgent& agent = SpawnAgent({-8, 0, -6});
  ASSERT_TRUE(agent.SetDestination({-8, 0, 8}));
  StepFrames(2);
  // Written from outside in the middle of a walk. The agent must take the new position over
  // instead of putting its own back, and must then walk to the old destination from there; 0.2
  // allows for one frame of movement.
  agent.transform().set_position({8, 0, -6});
  StepFrames(1);
  EXPECT_LT(Vec3::Distance(agent.transform().position(), {8, 0, -6}), 0.2f);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_GT(StepUntil([&] { return Arrived(agent); }, 60 * 20), 0);
}

TEST_F(NavMeshAgentTest, SteadyWalkingOfFourAgentsAllocatesNothing) {
  BakeFloorWithWall();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 4; ++i) {
    NavMeshAgent& agent = SpawnAgent({-8.0f + 2.0f * static_cast<float>(i), 0, -8});
    ASSERT_TRUE(agent.SetDestination({8.0f - 2.0f * static_cast<float>(i), 0, 8}));
    agents.push_back(&agent);
  }
  // Ten frames of warm-up, so that buffers which grow on first use have done so before allocations
  // are counted.
  StepFrames(10);
  // UpdateAgents is called directly, which keeps the rest of the world step out of the count.
  EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 30; ++i) navigation().UpdateAgents(1.0f / 60.0f));
  EXPECT_NO_ALLOCATIONS(agents[0]->SetDestination({8, 0, -8}));
  // Guards against an empty success: agents standing still would hardly exercise the code being
  // measured.
  for (NavMeshAgent* agent : agents) EXPECT_GT(agent->velocity().magnitude(), 1.0f);
}

}  // namespace

namespace {

// Where every agent stands after each frame of a walk.
using Track = std::vector<std::vector<Vec3>>;

// Clusters of agents packed closer than their radii, each cluster walking to its own goal,
// the clusters far enough apart never to meet.
Track WalkClusters(const std::vector<std::size_t>& clusters, std::size_t agentsEach, std::size_t frames) {
  // Each call begins with a fresh world, so a cluster walking alone meets no leftovers of the
  // crowd before it.
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  NavMeshBuildSource floor;
  lb::testing::AddFloor(floor, 240, 40);
  EXPECT_TRUE(world.Service<lb::NavigationService>().Bake(floor));
  std::vector<NavMeshAgent*> agents;
  for (std::size_t cluster : clusters) {
    // Clusters 0 to 4 start at x = -80 to 80, 40 apart, on a floor that reaches 120 to either
    // side.
    const float x = -80.0f + 40.0f * static_cast<float>(cluster);
    for (std::size_t i = 0; i < agentsEach; ++i) {
      lb::GameObject& object = world.CreateGameObject("Agent");
      object.transform().set_position(
          {x + 0.3f * static_cast<float>(i % 3), 0, -10.0f + 0.25f * static_cast<float>(i / 3)});
      NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
      // Mixed sizes: agents 0, 4 and 8 of a dozen are wider. Even two narrow ones need 0.8 between
      // centres but start 0.25 or 0.3 from their nearest neighbours, so they push from the first
      // frame.
      agent.radius = i % 4 == 0 ? 0.6f : 0.4f;
      // One goal for the whole cluster, which keeps its members crowding each other up to the end.
      EXPECT_TRUE(agent.SetDestination({x + 1.0f, 0, 12.0f}));
      agents.push_back(&agent);
    }
  }
  Track track;
  for (std::size_t f = 0; f < frames; ++f) {
    world.Step(1.0 / 60.0);
    auto& now = track.emplace_back();
    // Agents are recorded in creation order, cluster after cluster, and the comparison of crowd
    // and lone cluster relies on it.
    for (NavMeshAgent* agent : agents) now.push_back(agent->transform().position());
  }
  return track;
}

// Compares bytes, not values, so it is stricter than a float comparison: 0.0 and -0.0 differ here,
// and so does a change in the last bit.
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// A crowd is kept apart by looking only at neighbours; the result must be the one of looking
// at every pair, bit for bit, as races replay from their seeds. A cluster on its own is small
// enough to be looked at pair by pair.
TEST_F(NavMeshAgentTest, ACrowdKeepsApartExactlyAsLookingAtEveryPairDoes) {
  constexpr std::size_t kEach = 12;
  constexpr std::size_t kFrames = 150;
  // Sixty agents together, against twelve at a time in the loop below. Agent i of a cluster sits
  // at cluster * kEach + i, so agent 3 of cluster 2 is entry 27 of the crowd.
  const Track crowd = WalkClusters({0, 1, 2, 3, 4}, kEach, kFrames);
  for (std::size_t cluster = 0; cluster < 5; ++cluster) {
    const Track alone = WalkClusters({cluster}, kEach, kFrames);
    for (std::size_t f = 0; f < kFrames; ++f)
      for (std::size_t i = 0; i < kEach; ++i)
        ASSERT_TRUE(SameBits(crowd[f][cluster * kEach + i], alone[f][i]))
            << "cluster " << cluster << " agent " << i << " frame " << f;
  }
  // They did push each other: nobody stands where it would walking alone in a straight line.
  const std::vector<Vec3>& last = crowd.back();
  for (std::size_t i = 0; i < kEach; ++i)
    for (std::size_t k = i + 1; k < kEach; ++k) EXPECT_GT(Vec3::Distance(last[i], last[k]), 0.5f) << i << " " << k;
}

TEST_F(NavMeshAgentTest, SteadyWalkingOfACrowdAllocatesNothing) {
  // The returned track is not needed; the call is made for the 36 walking agents it leaves in the
  // current world, already warmed up by ten frames.
  WalkClusters({0, 2, 4}, 12, 10);
  EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 30; ++i) navigation().UpdateAgents(1.0f / 60.0f));
}

// The neighbour search finds every point within reach, in ascending order, and says when it
// cannot file the points so that its caller looks at every pair instead.
TEST(NavAgentNeighbours, FindsEveryPointWithinReachInOrder) {
  // The points spread over x from -6 to 6 and z from -26 to -14, with negative coordinates on both
  // axes. Their heights climb to 3.9, which must make no difference to the search.
  std::vector<Vec3> points;
  for (int i = 0; i < 40; ++i)
    points.push_back({std::sin(1.7f * static_cast<float>(i)) * 6.0f, 0.1f * static_cast<float>(i),
                      std::cos(2.3f * static_cast<float>(i)) * 6.0f - 20.0f});
  lb::NavAgentNeighbours neighbours;
  ASSERT_TRUE(neighbours.Build(points, 1.0f));
  for (const Vec3 p : {Vec3{0, 0, -20}, Vec3{3, 0, -17}, Vec3{-5.9f, 0, -25.9f}})
    for (float within : {0.5f, 1.0f, 2.5f, 7.0f}) {
      // The cells are 1 wide, so a reach of 2.5 or 7 has to gather points from several cells in
      // each direction.
      const auto near = neighbours.Near(p, within);
      EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
      // Sorted order alone would admit repeats; no two neighbours being equal rules out an index
      // listed twice.
      EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
      for (std::size_t i = 0; i < points.size(); ++i) {
        // Reach is a square in x and z, not a circle, and ignores y. Only missing points are an
        // error here: the search may also return some that lie farther out, so callers must still
        // check the distance.
        const bool inReach = std::abs(points[i].x - p.x) <= within && std::abs(points[i].z - p.z) <= within;
        if (inReach) {
          EXPECT_NE(std::find(near.begin(), near.end(), i), near.end()) << i << " within " << within;
        }
      }
    }
  // Regrown for more points, and a new cell size.
  points.resize(300, Vec3{1, 0, 1});
  ASSERT_TRUE(neighbours.Build(points, 0.5f));
  // The resize kept the 40 old points and added 260 at {1, 0, 1}. The old ones all have z of -14
  // or less, so exactly the new ones are found.
  EXPECT_EQ(neighbours.Near({1, 0, 1}, 0.1f).size(), 260u);

  // A cell size of 0 cannot divide the plane into cells, so Build refuses it with the same false
  // as for points it cannot file.
  EXPECT_FALSE(neighbours.Build(points, 0.0f));
  points[7] = {1e9f, 0, 0};  // beyond the grid's coordinates
  EXPECT_FALSE(neighbours.Build(points, 1.0f));
  // Replaces the huge coordinate, so NaN is now the only reason left to refuse; it has no cell to
  // be filed under.
  points[7] = {std::nanf(""), 0, 0};
  EXPECT_FALSE(neighbours.Build(points, 1.0f));
}
