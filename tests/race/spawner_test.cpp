/*
 * Checks the spawner that lays a grid of coloured balls, draws them from one pool per colour and
 * replaces a ball some time after it is taken. MakeSpawner configures a dormant object and then
 * wakes it, which builds the grid and the pools; the first frame fills the grid. Tests take a ball
 * by deactivating it and step real time until a copy replaces it. Colours are drawn from the
 * global random generator, so tests that predict them seed it again right before the filling. The
 * rest covers allocations, pool growth, scene loading and bad templates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "DebugShapes.h"
#include "SceneText.h"
#include "destruction_fixture.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "race/CollectableBomb.h"
#include "race/ColorType.h"
#include "race/StageCanonballSpawner.h"

namespace lb::game {

namespace {

using lb::testing::DestructionTest;

using lb::GameObject;
using lb::Vec3;

// MakeSpawner writes these values over the component's own, so a case that leaves them out gets
// the defaults given here. The respawn time is not among them and stays as the component has it.
struct SpawnerSettings {
  GridSize size{4, 4};
  float spacing = 1.0f;
  Vec3 offset{0.0f, 1.0f, 0.0f};
  Vec3 position{};
  Vec3 rotation{};
};

class SpawnerTest : public DestructionTest {
 protected:
  // The object stays dormant until its settings are in place, because grid and pools are built
  // from them on waking. Both can be read as soon as this returns; the balls need one more frame.
  static StageCanonballSpawner& MakeSpawner(const SpawnerSettings& settings = {}) {
    GameObject& object = world().CreateDormantGameObject("Spawner");
    object.transform().set_position(settings.position);
    object.transform().set_eulerAngles(settings.rotation);
    auto& spawner = object.AddComponent<StageCanonballSpawner>();
    spawner.canonBallSpawnSize = settings.size;
    spawner.spacing = settings.spacing;
    spawner.offset = settings.offset;
    world().Awaken(object);
    return spawner;
  }
  // Needs a ball that has a ColorType, since the lookup is not checked for null.
  static ColorObj ColourOf(const GameObject& ball) { return ball.GetComponent<ColorType>()->Value(); }
  // Counts transforms, of which each object has one, adding 1 or 0 per component. Inactive objects
  // have to be included, or idle copies being switched on would look like newly made objects.
  static std::size_t ObjectCount() {
    std::size_t count = 0;
    world().ForEachComponent(true, [&](lb::Component& c) {
      count += dynamic_cast<lb::Transform*>(&c) != nullptr;
      return true;
    });
    return count;
  }
  // Finds active components only, so idle copies in the pools and taken balls do not count.
  static std::size_t ActiveCollectables() {
    std::vector<CollectableBomb*> found;
    world().FindObjectsOfType(found);
    return found.size();
  }
  // Steps frame by frame until the spawner holds a ball again; false after `limit` seconds.
  static bool StepUntilRespawned(const StageCanonballSpawner& spawner, double limit) {
    // The limit is measured with Now(), which goes on at time scale 0, so the loop ends even when
    // game time stands still. It waits for an empty list to fill, and returns at once while the
    // spawner still holds a ball.
    const double end = Now() + limit;
    while (spawner.SpawnedCanonballs().empty() && Now() < end) world().Step(1.0 / 60.0);
    return !spawner.SpawnedCanonballs().empty();
  }
};

// The expected grid is each x paired with each z at one height, so two short lists describe the
// whole of it.
struct GridCase {
  const char* name;
  SpawnerSettings settings;
  std::vector<float> xs;  // x of point [i][*]
  float y;
  std::vector<float> zs;  // z of point [*][j]
};

// The first corner is position + offset, less half the point count in x and z; spacing enters only
// in the steps from there. For the moved row that is 10 + 0 - 1 = 9 in x and 5 + 1 - 1.5 = 4.5 in
// z, followed by steps of 1.5. The rotation of 90 degrees changes nothing.
TEST_F(SpawnerTest, LaysItsGridAlongTheWorldAxesAndFillsEveryPoint) {
  const GridCase cases[] = {
      {"defaults at the origin", {}, {-2, -1, 0, 1}, 1, {-2, -1, 0, 1}},
      {"spacing 2 keeps the corner", {{4, 4}, 2.0f}, {-2, 0, 2, 4}, 1, {-2, 0, 2, 4}},
      {"one point", {{1, 1}}, {-0.5f}, 1, {-0.5f}},
      {"moved and turned: rotation plays no part",
       {{2, 3}, 1.5f, {0, 0.5f, 1}, {10, 0, 5}, {0, 90, 0}},
       {9, 10.5f},
       0.5f,
       {4.5f, 6, 7.5f}},
      {"no columns", {{0, 3}}, {}, 0, {}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StageCanonballSpawner& spawner = MakeSpawner(c.settings);
    const auto& points = spawner.CanonBallSpawnPositions();
    ASSERT_EQ(points.size(), c.xs.size());
    std::vector<Vec3> expected;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      ASSERT_EQ(points[i].size(), c.zs.size());
      for (std::size_t j = 0; j < c.zs.size(); ++j) {
        EXPECT_EQ(points[i][j], (Vec3{c.xs[i], c.y, c.zs[j]})) << i << "," << j;
        // Collected with z running fastest, the order in which the balls are laid. In the 2 by 3
        // row, point [1][0] is therefore ball 3.
        expected.push_back({c.xs[i], c.y, c.zs[j]});
      }
    }

    StepFrames(1);
    const auto& balls = spawner.SpawnedCanonballs();
    ASSERT_EQ(balls.size(), expected.size());
    for (std::size_t k = 0; k < balls.size(); ++k) {
      ASSERT_TRUE(balls[k]);
      EXPECT_TRUE(balls[k]->activeInHierarchy());
      EXPECT_EQ(balls[k]->transform().position(), expected[k]) << "ball " << k;
    }
  }
}

// The debug view shows the grid where the spawner stands now: it rebuilds the grid first.
TEST_F(SpawnerTest, DebugViewDrawsTheGridPointsAndItsBoxInRed) {
  StageCanonballSpawner& spawner = MakeSpawner({{3, 2}, 2.0f, {0, 1, 0}, {10, 0, 0}});
  StepFrames(1);
  // Moved after the grid was built around x = 10, so points drawn near x = 1 can come only from a
  // rebuild.
  spawner.transform().set_position({1, 0, 1});

  const lb::testing::DrawnShapes drawn = lb::testing::DrawDebugFrame();
  std::vector<Vec3> spheres;
  for (const lb::DebugSolid& solid : drawn.SolidsOf(lb::Rgba::red)) {
    EXPECT_EQ(solid.shape, lb::DebugSolid::Shape::Sphere);
    EXPECT_EQ(solid.size, Vec3::one * 0.2f);
    spheres.push_back(solid.center);
  }
  // Corner at (1, 1, 1) - (1.5, 0, 1): the half extents count points, not spacing.
  EXPECT_EQ(spheres,
            (std::vector<Vec3>{{-0.5f, 1, 0}, {-0.5f, 1, 2}, {1.5f, 1, 0}, {1.5f, 1, 2}, {3.5f, 1, 0}, {3.5f, 1, 2}}));
  // The rebuild is not limited to the drawing: it replaces the spawner's stored points too.
  EXPECT_EQ(spawner.CanonBallSpawnPositions()[0][0], (Vec3{-0.5f, 1, 0}));
  const std::vector<lb::DebugLine> box = drawn.LinesOf(lb::Rgba::red);
  EXPECT_EQ(box.size(), 12u);
  const lb::Bounds bounds = lb::testing::LineBounds(box);
  EXPECT_EQ(bounds.center, (Vec3{1, 1, 1}));
  // The box does use the spacing, 3 * 2 = 6 in x and 2 * 2 = 4 in z, and is centred on position +
  // offset. It spans x from -2 to 4 while the points run from -0.5 to 3.5, so the two are not
  // centred alike.
  EXPECT_EQ(bounds.size(), (Vec3{6, 2, 4}));
  // All lines and solids of the frame are the red ones, so nothing else is drawn along with the
  // grid.
  EXPECT_EQ(drawn.lines.size(), box.size());
  EXPECT_EQ(drawn.solids.size(), spheres.size());
}

TEST_F(SpawnerTest, KeepsOnePoolPerColourHoldingTheWholeGridAndTheReserveBeforeTheFirstFrame) {
  // 16 is the full 4 by 4 grid. Every pool holds that many, since the draw could give all points
  // the same colour.
  constexpr std::size_t kCopies = 16 + StageCanonballSpawner::kReserveCopies;
  StageCanonballSpawner& spawner = MakeSpawner();
  const auto& pools = spawner.CanonBallPools();
  ASSERT_EQ(pools.size(), 4u);
  const ColorObj order[] = {ColorObj::Blue, ColorObj::Green, ColorObj::Pink, ColorObj::Purple};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pools[i].first, order[i]);
    EXPECT_EQ(pools[i].second->ObjectPool().size(), kCopies);
  }

  // Counted after the pools exist and before the grid is filled, so a copy made by the filling
  // would show up.
  const std::size_t objectsBefore = ObjectCount();
  StepFrames(1);
  EXPECT_EQ(ObjectCount(), objectsBefore);  // the first filling only takes idle copies
  for (const auto& [colour, pool] : pools) {
    // ObjectPool() lists the idle copies only, so a colour's idle and laid balls must add up to
    // what was built. With five blue balls on the grid, the blue pool is five short of kCopies.
    const auto taken = std::count_if(spawner.SpawnedCanonballs().begin(), spawner.SpawnedCanonballs().end(),
                                     [&](const auto& ball) { return ColourOf(*ball) == colour; });
    EXPECT_EQ(pool->ObjectPool().size() + static_cast<std::size_t>(taken), kCopies) << ToString(colour);
  }
}

TEST_F(SpawnerTest, EmptyGridStillBuildsPoolsOfTheReserveAlone) {
  // 0 * 5 gives no points, so the grid adds nothing to the pools and just the reserve remains.
  StageCanonballSpawner& spawner = MakeSpawner({{0, 5}});
  StepFrames(2);
  EXPECT_TRUE(spawner.SpawnedCanonballs().empty());
  ASSERT_EQ(spawner.CanonBallPools().size(), 4u);
  for (const auto& entry : spawner.CanonBallPools())
    EXPECT_EQ(entry.second->ObjectPool().size(), std::size_t{StageCanonballSpawner::kReserveCopies});
}

TEST_F(SpawnerTest, ColoursComeFromTheSeededGeneratorInPoolOrder) {
  StageCanonballSpawner& spawner = MakeSpawner({{3, 2}});
  constexpr std::uint32_t kSeed = 20240611;
  // Seeded after the spawner is made, so that whatever waking may draw cannot shift the sequence.
  // The prediction takes one number per ball; the upper bound of Range is exclusive, which keeps
  // the index within the four pools.
  lb::Random::InitState(kSeed);
  std::vector<ColorObj> expected;
  for (int k = 0; k < 6; ++k) expected.push_back(spawner.CanonBallPools()[std::size_t(lb::Random::Range(0, 4))].first);

  // The prediction has used up six numbers, so the generator is set back for the filling to draw
  // the same ones.
  lb::Random::InitState(kSeed);
  StepFrames(1);
  std::vector<ColorObj> colours;
  for (const auto& ball : spawner.SpawnedCanonballs()) colours.push_back(ColourOf(*ball));
  EXPECT_EQ(colours, expected);
}

// The order in colors is deliberately not that of pools: a list selects colours but does not rank
// them. An empty list selects all, and a listed colour without a template adds no pool.
struct ColoursCase {
  const char* name;
  const char* colors;           // the field as written in a scene
  std::vector<ColorObj> pools;  // the pools made, in template load order
};

// A yard of one racer's colour: only the listed colours are laid, at first and after pick-ups,
// and the draw among them still goes in pool order.
TEST_F(SpawnerTest, ListedColoursAreTheOnlyOnesLaid) {
  const ColoursCase cases[] = {
      {"every colour", "[]", {ColorObj::Blue, ColorObj::Green, ColorObj::Pink, ColorObj::Purple}},
      {"one colour", R"(["Pink"])", {ColorObj::Pink}},
      {"two, listed out of order", R"(["Purple", "Green"])", {ColorObj::Green, ColorObj::Purple}},
      {"a colour without balls", R"(["None", "Blue"])", {ColorObj::Blue}},
  };
  for (const ColoursCase& row : cases) {
    SCOPED_TRACE(row.name);
    Restart();
    // The row's JSON array is spliced between two raw strings. The 3 by 4 grid gives the twelve
    // draws predicted below, and the short respawn time keeps the rounds quick.
    const std::string scene = R"({"objects": [{"name": "Yard", "components": [{"type": "StageCanonballSpawner",
        "canonBallSpawnSize": [3, 4], "canonBallRespawnTime": 0.1, "colors": )" +
                              std::string(row.colors) + "}]}]}";
    auto roots = lb::testing::LoadSceneText(scene);
    ASSERT_TRUE(roots) << roots.error();
    auto& spawner = *(*roots)[0]->GetComponent<StageCanonballSpawner>();
    std::vector<ColorObj> pools;
    for (const auto& entry : spawner.CanonBallPools()) pools.push_back(entry.first);
    EXPECT_EQ(pools, row.pools);

    constexpr std::uint32_t kSeed = 77;
    lb::Random::InitState(kSeed);
    std::vector<ColorObj> expected;
    // The range is the number of pools left after the selection, not four. With one colour the
    // draw is Range(0, 1), which is always index 0.
    for (int k = 0; k < 12; ++k)
      expected.push_back(row.pools[std::size_t(lb::Random::Range(0, static_cast<int>(row.pools.size())))]);
    lb::Random::InitState(kSeed);
    StepFrames(1);
    std::vector<ColorObj> laid;
    for (const auto& ball : spawner.SpawnedCanonballs()) laid.push_back(ColourOf(*ball));
    EXPECT_EQ(laid, expected);

    // Taken balls come back in the listed colours too.
    for (int round = 0; round < 3; ++round) {
      spawner.SpawnedCanonballs().front()->SetActive(false);
      ASSERT_TRUE(StepUntilRespawned(spawner, 1.0));
      // 0.2 seconds outlast the 0.1 second respawn time set in the scene, so the taken ball is
      // replaced before the next round and all twelve are back at the end.
      StepSeconds(0.2);
    }
    for (const auto& ball : spawner.SpawnedCanonballs())
      EXPECT_NE(std::find(row.pools.begin(), row.pools.end(), ColourOf(*ball)), row.pools.end());
    EXPECT_EQ(spawner.SpawnedCanonballs().size(), 12u);
  }
}

TEST_F(SpawnerTest, AColourThatIsNoColourIsAProblemOfTheFile) {
  auto roots = lb::testing::LoadSceneText(
      R"({"objects": [{"name": "Yard", "components": [{"type": "StageCanonballSpawner", "colors": ["Bleu"]}]}]})");
  ASSERT_FALSE(roots);
  // The message has to name the object, the component, the field and the index within the list.
  // The search stops after the colon, so the wording of the reason itself is left open.
  EXPECT_NE(roots.error().find(R"(object "Yard": StageCanonballSpawner.colors[0]: )"), std::string::npos)
      << roots.error();
}

TEST_F(SpawnerTest, RespawnsATakenBallAfterItsTimeInRealTimePoppingInFromZero) {
  // Run once at normal speed and once with game time stopped; the wait must be the same because
  // the respawn counts real time.
  for (const double timeScale : {1.0, 0.0}) {
    SCOPED_TRACE(timeScale);
    Restart();
    StageCanonballSpawner& spawner = MakeSpawner({{1, 1}});
    StepFrames(1);
    ASSERT_EQ(spawner.SpawnedCanonballs().size(), 1u);
    const lb::Ref<GameObject> taken = spawner.SpawnedCanonballs()[0];
    const Vec3 fullScale = Vec3::one;  // the template's own scale

    world().time().set_timeScale(timeScale);
    taken->SetActive(false);  // what a backpack does when it collects a ball
    // The ball leaves the list the moment it is switched off, with no frame in between.
    EXPECT_TRUE(spawner.SpawnedCanonballs().empty());
    const double takenAt = Now();

    ASSERT_TRUE(StepUntilRespawned(spawner, 2.0));
    const double waited = Now() - takenAt;
    EXPECT_GE(waited, spawner.canonBallRespawnTime);
    // The respawn can only happen on a frame, so it may come late by a frame or two of 1/60
    // second; the extra half frame absorbs rounding.
    EXPECT_LE(waited, spawner.canonBallRespawnTime + 2.5 / 60.0);

    const lb::Ref<GameObject> fresh = spawner.SpawnedCanonballs()[0];
    EXPECT_NE(fresh.get(), taken.get());  // taken balls are not given back to their pool
    EXPECT_FALSE(taken->activeSelf());
    EXPECT_EQ(fresh->transform().position(), (Vec3{-0.5f, 1.0f, -0.5f}));
    // Read before another frame runs, while the new ball is still at the start of its growth. The
    // full size is checked only with game time running, once 0.6 seconds have passed.
    EXPECT_EQ(fresh->transform().localScale(), Vec3::zero);
    if (timeScale > 0) {
      StepSeconds(0.6);
      EXPECT_TRUE(Near(fresh->transform().localScale(), fullScale));
    }
  }
}

// Every respawn takes a copy that was never used; the ones made at load come first, and only
// a pool whose reserve is spent makes copies, one at a time.
TEST_F(SpawnerTest, RespawnsDrawOnTheReserveMadeAtLoadThenPoolsGrowOneCopyAtATime) {
  StageCanonballSpawner& spawner = MakeSpawner({{1, 1}});
  StepFrames(1);
  constexpr int kBuilt = 1 + StageCanonballSpawner::kReserveCopies;  // per colour
  // Four pools of kBuilt copies cover at most 4 * kBuilt balls, so with eight more at least one
  // pool has to run out, however the colours fall.
  constexpr int kTakes = 4 * kBuilt + 8;  // beyond every pool's reserve, whatever colours come
  std::set<GameObject*> seen;
  int used[4] = {};
  for (int take = 0; take < kTakes; ++take) {
    ASSERT_EQ(spawner.SpawnedCanonballs().size(), 1u) << take;
    GameObject& ball = *spawner.SpawnedCanonballs()[0];
    seen.insert(&ball);
    // The colour serves directly as the index, so the four colours laid must have the enum values
    // 0 to 3.
    ++used[static_cast<int>(ColourOf(ball))];
    ball.SetActive(false);
    StepSeconds(1.1);
  }
  // As many different objects as takes: no taken ball was handed out a second time.
  EXPECT_EQ(seen.size(), std::size_t{kTakes});
  int grown = 0;
  for (const auto& [colour, pool] : spawner.CanonBallPools()) {
    // The pool's parent object is found by name, the colour followed by "CollectableBomb Pool".
    // Its children include the taken copies as well as the idle ones.
    const GameObject* parent = world().FindGameObject(std::string(ToString(colour)) + "CollectableBomb Pool");
    ASSERT_NE(parent, nullptr) << ToString(colour);
    // The loop counts a ball when it is taken, so the one lying there at the end is added to its
    // colour here.
    const int inUse = used[static_cast<int>(colour)] + (ColourOf(*spawner.SpawnedCanonballs()[0]) == colour);
    // A pool within its reserve stays at kBuilt copies. One that ran past it has exactly as many
    // as were used, so three beyond the reserve means kBuilt + 3, with no growth in larger steps.
    EXPECT_EQ(parent->transform().childCount(), static_cast<std::size_t>(std::max(kBuilt, inUse))) << ToString(colour);
    EXPECT_EQ(pool->CopiesMade(), std::max(kBuilt, inUse)) << ToString(colour);
    grown += inUse > kBuilt;
  }
  EXPECT_GT(grown, 0) << "no pool ran past its reserve";
}

// Each copy is watched once, when its pool makes it: a respawn from an idle copy, with its pop-in,
// adds no component, makes no subscription and allocates nothing.
TEST_F(SpawnerTest, RespawningFromAnIdleCopyAllocatesNothing) {
  StageCanonballSpawner& spawner = MakeSpawner({{2, 2}});
  // Lets the first filling and its pop-in finish, so that their work does not fall into the
  // measured stretches.
  StepSeconds(0.6);
  std::size_t components = 0;
  std::size_t allocations = 0;
  for (int round = 0; round < 3; ++round) {
    GameObject& taken = *spawner.SpawnedCanonballs()[0];
    if (round == 0) components = taken.components().size();
    taken.SetActive(false);
    // The measured time spans the wait for the respawn and the 0.6 seconds of pop-in after it, so
    // the animation must not allocate either.
    allocations += lb::testing::CountAllocations([&] { StepSeconds(spawner.canonBallRespawnTime + 0.6); });
    ASSERT_EQ(spawner.SpawnedCanonballs().size(), 4u) << round;
    EXPECT_EQ(spawner.SpawnedCanonballs().back()->components().size(), components) << round;
  }
  EXPECT_EQ(allocations, 0u);
}

// A small grid emptied again and again, as a racer's own yard is: the respawns take the
// reserve made at load, so they make no copies and allocate nothing.
TEST_F(SpawnerTest, RespawnsBeyondTheGridAllocateNothingWhileTheReserveLasts) {
  StageCanonballSpawner& spawner = MakeSpawner({{1, 1}});
  StepSeconds(0.6);
  std::size_t allocations = 0;
  // Twelve takes and the ball left at the end use at most 13 copies of one colour. A reserve of at
  // least 12 therefore covers any draw; with a smaller one the result would depend on the colours
  // drawn.
  for (int take = 0; take < 12; ++take) {  // three times the grid's copies of some colour at least
    ASSERT_EQ(spawner.SpawnedCanonballs().size(), 1u) << take;
    spawner.SpawnedCanonballs()[0]->SetActive(false);
    allocations += lb::testing::CountAllocations([&] { StepSeconds(spawner.canonBallRespawnTime + 0.6); });
  }
  EXPECT_EQ(allocations, 0u);
  for (const auto& [colour, pool] : spawner.CanonBallPools())
    EXPECT_EQ(pool->CopiesMade(), 1 + StageCanonballSpawner::kReserveCopies) << ToString(colour);
}

TEST_F(SpawnerTest, RespawnDueAfterTheSpawnerIsGoneDoesNothing) {
  StageCanonballSpawner& spawner = MakeSpawner({{1, 1}});
  StepFrames(1);
  spawner.SpawnedCanonballs()[0]->SetActive(false);
  // Destroyed while the respawn is still pending. The only ball laid has just been switched off,
  // so any active collectable found after two seconds would be a late respawn.
  lb::Destroy(spawner.gameObject());
  StepSeconds(2.0);
  EXPECT_EQ(ActiveCollectables(), 0u);
}

TEST_F(SpawnerTest, TemplatesWithoutOrWithARepeatedColourAreReportedAndLeftOut) {
  lb::LogCapture log;
  // The content root has to change before the spawner is made, because waking loads the templates.
  // The log is captured from before that too, as the errors are expected with no frame stepped.
  lb::Resources::Current().SetContentRoot("tests/race/spawner_fixtures/mixed");
  StageCanonballSpawner& spawner = MakeSpawner({{2, 2}});
  ASSERT_EQ(spawner.CanonBallPools().size(), 1u);
  EXPECT_EQ(spawner.CanonBallPools()[0].first, ColorObj::Blue);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "Prefabs/CollectableBombs/Plain"));
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "Prefabs/CollectableBombs/BlueAgain"));

  StepFrames(1);
  ASSERT_EQ(spawner.SpawnedCanonballs().size(), 4u);
  // The one pool left fills all four points: leaving out templates narrows the colours, not the
  // grid.
  for (const auto& ball : spawner.SpawnedCanonballs()) EXPECT_EQ(ColourOf(*ball), ColorObj::Blue);
}

TEST_F(SpawnerTest, WithoutTemplatesItReportsOnceAndSpawnsNothing) {
  lb::LogCapture log;
  lb::Resources::Current().SetContentRoot("tests/race/spawner_fixtures/empty");
  StageCanonballSpawner& spawner = MakeSpawner({{2, 2}});
  // Several frames are stepped so that a message repeated on each of them would raise the count
  // above one.
  StepFrames(3);
  EXPECT_TRUE(spawner.CanonBallPools().empty());
  EXPECT_TRUE(spawner.SpawnedCanonballs().empty());
  EXPECT_EQ(log.Count(lb::LogLevel::Error, "nothing to spawn"), 1u);
}

}  // namespace

}  // namespace lb::game
