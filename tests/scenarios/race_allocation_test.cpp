#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RaceJournal.h"
#include "RaceLevel.h"
#include "platform/lifecycle/World.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Joystick.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/CanonController.h"
#include "player/DrawTrajectory.h"
#include "player/PlayerInput.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/StageManager.h"
#include "race/StateContainer.h"

namespace lb::game {

// What a frame of the castle level allocates once the level has warmed up, on the real assets
// with the autopilot playing.

}  // namespace lb::game

namespace lb::testing {
namespace {

using lb::testing::CountAllocations;

constexpr std::uint32_t kSeed = 7;
constexpr double kRaceSecondsBound = 240;
constexpr double kSettleSeconds = 6;  // the last bombs time out after 5.1 s

class RaceAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(session_.Open(), "");
    journal_.Begin();
    session_.TapToStart();
  }

  void Frame() {
    session_.Frame();
    journal_.Observe();
  }
  void PlayUntil(const std::string& event) {
    while (!journal_.Has(event) && session_.seconds() < kRaceSecondsBound) Frame();
    ASSERT_TRUE(journal_.Has(event)) << "no " << event << " after " << kRaceSecondsBound << " simulated seconds";
  }
  bool TakenOver() const {
    for (const auto& e : journal_.entries())
      if (e.kind == RaceJournal::Kind::TakeOver) return true;
    return false;
  }
  // The race is won; the player's remaining balls are fired, and every bomb and piece has gone.
  void PlayToTheEndAndSettle() {
    PlayUntil("OnSuccess");
    while (Player().interactiveController && session_.seconds() < kRaceSecondsBound) Frame();
    const double settled = session_.seconds() + kSettleSeconds;
    while (session_.seconds() < settled) session_.IdleFrame();
  }

  static game::PlayerInput& Player() { return *lb::World::Current().FindObjectOfType<game::PlayerInput>(); }
  static game::StageManager& Stages() { return *lb::World::Current().FindObjectOfType<game::StageManager>(); }

  RaceSession session_{"RaceCastle.json", kSeed};
  RaceJournal journal_;
};

TEST_F(RaceAllocations, ThePerFramePathsAllocateNothingOnceTheLevelHasWarmedUp) {
  // Warm: the first stage collected and its cannon taken over.
  while (!TakenOver() && session_.seconds() < kRaceSecondsBound) Frame();
  ASSERT_TRUE(TakenOver());

  struct Path {
    const char* name;
    std::size_t allocations = 0;
    int samples = 0;
  };
  Path body{"ground test and probe"}, scan{"backpack scan"}, foreignScan{"backpack scan, foreign ball first"},
      registries{"colour and lock look-ups"}, preview{"trajectory update"}, pilot{"autopilot"};
  std::array<lb::Collider*, game::BodyBackpack::kScanSlots> seen{};

  // Before every frame, the per-frame work of the paths again, on the scene as it stands; each
  // repeats what the frame itself does and changes nothing.
  while (!journal_.Has("OnSuccess") && session_.seconds() < kRaceSecondsBound) {
    game::PlayerInput& player = Player();
    game::BodyController& controller = *player.controller;
    game::BodyBackpack& backpack = *controller.Backpack();
    game::ColorRegistryContainer& colours = *game::ColorRegistryContainer::Instance();
    game::StateContainer& states = *game::StateContainer::Instance();

    // Queries first build colliders that came alive since the last step (balls coming out of
    // their pools); that is the pools' activation, paid here in advance, not the paths' work.
    lb::Physics::SyncTransforms();

    body.allocations += CountAllocations([&] { controller.Update(); });
    ++body.samples;

    // Only a scan that takes nothing: a pick-up is an event, not the scan.
    const int found =
        lb::Physics::OverlapSphereNonAlloc(player.transform().position(), backpack.pickupDistance, seen,
                                           backpack.interactionLayer.value, lb::QueryTriggerInteraction::Collide);
    // Told apart by the components themselves, so that the registry is not warmed by the test.
    const game::ColorType* own = player.colorType.get();
    const game::ColorType* first = found > 0 ? seen[0]->gameObject().GetComponent<game::ColorType>() : nullptr;
    if (found == 0 || (own && first && own->Value() != first->Value())) {
      Path& path = found == 0 ? scan : foreignScan;
      path.allocations += CountAllocations([&] { backpack.Update(); });
      ++path.samples;
    }

    if (auto* cannon = dynamic_cast<game::CanonController*>(Stages().GetPlayerCanonController())) {
      registries.allocations += CountAllocations([&] {
        (void)colours.IsMatch(player.gameObject(), cannon->gameObject());
        (void)states.IsLocked(cannon->gameObject());
      });
      ++registries.samples;
      game::DrawTrajectory* line = cannon->GetComponent<game::DrawTrajectory>();
      if (cannon->Active() && line && cannon->firePoint) {
        const lb::Transform& muzzle = *cannon->firePoint;
        preview.allocations += CountAllocations(
            [&] { line->UpdateTrajectory(muzzle.forward() * cannon->CurrentFirePower(), 1.0f, muzzle.position()); });
        ++preview.samples;
      }
    }
    // The scripted player reads every ball of the stage each frame: also the first look at the
    // balls of a new stage and at the copies a respawn brings out.
    pilot.allocations += CountAllocations([&] { session_.autopilot().Step(); });
    ++pilot.samples;
    session_.IdleFrame();
    journal_.Observe();
  }
  ASSERT_TRUE(journal_.Has("OnSuccess"));

  for (const Path* path : {&body, &scan, &foreignScan, &registries, &preview, &pilot}) {
    EXPECT_EQ(path->allocations, 0u) << path->name << " over " << path->samples << " frames";
    EXPECT_GE(path->samples, 20) << path->name << " was hardly exercised";
  }
}

TEST_F(RaceAllocations, AWarmedUpFrameOfWalkingAllocatesNothingAtAll) {
  ASSERT_NO_FATAL_FAILURE(PlayToTheEndAndSettle());
  ASSERT_FALSE(Player().interactiveController);
  const lb::Joystick& stick = *Player().joystick;
  game::StickFinger finger(session_.input(), {360, 150});

  // A square walked twice on the open ground of the last stage, away from the balls and the
  // cannons; the second time round, every whole frame is measured.
  const std::array<lb::Vec2, 4> sides{lb::Vec2{-1, 0}, lb::Vec2{0, -1}, lb::Vec2{1, 0}, lb::Vec2{0, 1}};
  constexpr int kFramesPerSide = 30;
  const lb::Transform& walker = Player().transform();
  std::size_t allocations = 0;
  int frames = 0;
  float walked = 0;
  for (int lap = 0; lap < 2; ++lap)
    for (const lb::Vec2 side : sides)
      for (int i = 0; i < kFramesPerSide; ++i) {
        const lb::Vec3 before = walker.position();
        const std::size_t n = CountAllocations([&] {
          finger.Push(stick, side);
          session_.IdleFrame();
        });
        if (lap == 1) {
          allocations += n;
          ++frames;
          walked += lb::Vec3::Distance(before, walker.position());
        }
      }
  EXPECT_GT(walked, 8.0f) << "the body hardly moved";
  EXPECT_EQ(allocations, 0u) << "over " << frames << " frames";
}

// A bomb taken from its cannon's pool again is the same scene object, with the same components
// and the same subscription for its return; the physics engine keeps the records and Bullet
// objects of a body switched off, and Bullet's own entries come back from its recycling heap. A
// shot with a reused bomb allocates nothing, as switching a plain body off and on does not.
TEST_F(RaceAllocations, ReusingAPooledBombAllocatesNothing) {
  ASSERT_NO_FATAL_FAILURE(PlayToTheEndAndSettle());
  auto* cannon = dynamic_cast<game::CanonController*>(Stages().GetPlayerCanonController());
  ASSERT_NE(cannon, nullptr);

  // The same work on a plain body, switched off and on again just before each shot.
  lb::GameObject& plain = lb::World::Current().CreateGameObject("PlainBody");
  plain.transform().set_position({0, 50, 0});
  plain.AddComponent<lb::Rigidbody>().set_useGravity(false);
  plain.AddComponent<lb::SphereCollider>();

  // Twice round the pool (it grows while early bombs are still in flight), then measured.
  constexpr int kWarmShots = 30;
  constexpr int kMeasuredShots = 10;
  int shots = 0;
  std::size_t engineCost = 0;
  while (shots < kWarmShots + kMeasuredShots) {
    if (!cannon->CanFire()) {
      session_.IdleFrame();
      continue;
    }
    // Off and on, counted; off again, so that the engine starts the shot from the same state.
    plain.SetActive(true);
    plain.SetActive(false);
    engineCost = CountAllocations([&] { plain.SetActive(true); });
    plain.SetActive(false);
    lb::Physics::SyncTransforms();
    const std::size_t idleBefore = cannon->CanonBallPool()->ObjectPool().size();
    const std::size_t shot = CountAllocations([&] { EXPECT_TRUE(cannon->Fire()); });
    if (shots >= kWarmShots) {
      ASSERT_GT(idleBefore, 0u) << "the pool had to grow: not a reuse";
      EXPECT_EQ(engineCost, 0u) << "shot " << shots;
      EXPECT_EQ(shot, 0u) << "shot " << shots;
    }
    ++shots;
    session_.IdleFrame();
  }
  RecordProperty("physics_allocations_per_body_switched_on", static_cast<int>(engineCost));
}

// Whole races on the shipped levels, every frame counted: the start view while it waits for the
// tap, then the race, the end view and the last bombs timing out. Only the frame the level comes
// in on is left out (the level load itself).
struct ShippedRace {
  const char* level;
  std::uint32_t seed;
  bool autopilot;  // else the player stands still and the bots decide the race
};

class ShippedRaceAllocations : public ::testing::TestWithParam<ShippedRace> {};

TEST_P(ShippedRaceAllocations, TheBallsPopInAndTheStartViewWaitsWithoutAllocating) {
  constexpr int kStartViewFrames = 120;
  constexpr int kPopInFrames = 60;  // balls pop in over 0.5 s; the first pick-ups fly in
  constexpr double kAfterTheEndSeconds = 6;
  // Pools, pieces' bodies and effect buffers are made at load; what is left happens once a race
  // (the end's analytics and saved progress) or seldom (the physics engine's own lists growing).
  constexpr double kMeanBound = 0.05;
  RaceSession session(GetParam().level, GetParam().seed, LevelSource::Shipped);
  ASSERT_EQ(session.Open(), "");

  std::vector<std::size_t> frames;
  for (int i = 0; i < kStartViewFrames; ++i) frames.push_back(CountAllocations([&] { session.IdleFrame(); }));
  std::size_t popIn = 0;
  std::size_t steadyStartView = 0;
  for (int i = 1; i < kPopInFrames; ++i) popIn += frames[std::size_t(i)];
  for (int i = kPopInFrames; i < kStartViewFrames; ++i) steadyStartView += frames[std::size_t(i)];
  frames.push_back(CountAllocations([&] { session.TapToStart(); }));
  while (!session.decided() && session.seconds() < kRaceSecondsBound)
    frames.push_back(CountAllocations([&] {
      if (GetParam().autopilot)
        session.Frame();
      else
        session.IdleFrame();
    }));
  ASSERT_TRUE(session.decided()) << "undecided after " << kRaceSecondsBound << " simulated seconds";
  const double over = session.seconds() + kAfterTheEndSeconds;
  while (session.seconds() < over) frames.push_back(CountAllocations([&] { session.IdleFrame(); }));

  const std::size_t total = std::accumulate(frames.begin() + 1, frames.end(), std::size_t{0});
  const std::size_t most = *std::max_element(frames.begin() + 1, frames.end());
  const double mean = static_cast<double>(total) / static_cast<double>(frames.size() - 1);
  // A racer standing on a ball of its colour takes it at once; its flight and seat are ready.
  EXPECT_EQ(popIn, 0u) << "while the balls popped in and the first pick-ups flew in";
  EXPECT_EQ(steadyStartView, 0u) << "over " << kStartViewFrames - kPopInFrames << " frames of the start view";
  EXPECT_LE(mean, kMeanBound) << total << " allocations over " << frames.size() - 1 << " frames, at most " << most
                              << " in one";
  RecordProperty("allocations", static_cast<int>(total));
  RecordProperty("frames", static_cast<int>(frames.size() - 1));
  RecordProperty("most_in_a_frame", static_cast<int>(most));
}

std::vector<ShippedRace> ShippedRaces() {
  std::vector<ShippedRace> races;
  for (const char* level : {"scenes/Level0.json", "scenes/Level1.json", "scenes/Level2.json", "scenes/Level3.json",
                            "scenes/Level4.json", "scenes/Level5.json"})
    for (const bool autopilot : {true, false}) races.push_back({level, 1, autopilot});
  return races;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedRaceAllocations, ::testing::ValuesIn(ShippedRaces()),
                         [](const ::testing::TestParamInfo<ShippedRace>& caseInfo) {
                           std::string name = caseInfo.param.level;
                           name = name.substr(name.find('/') + 1);
                           return name.substr(0, name.find('.')) + (caseInfo.param.autopilot ? "Autopilot" : "Idle");
                         });

}  // namespace
}  // namespace lb::testing
