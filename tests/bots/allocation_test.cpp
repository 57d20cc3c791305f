#include <gtest/gtest.h>

#include <string>

#include "AllocationCounter.h"
#include "bots/BotBombState.h"
#include "bots/BotCanonState.h"
#include "bots/BotStateDebugger.h"
#include "bots_fixture.h"
#include "player/BodyBackpack.h"
#include "player/CanonController.h"
#include "race/CollectableBomb.h"

namespace lb::game {

namespace {

using lb::testing::BotsTest;
using lb::testing::CurrentState;
using lb::testing::LevelText;

using lb::Vec3;

// One green bot on a stage with its cannon and portal, balls far apart, and a camera for the
// overlay. The cannon reloads only after a million seconds, so after one warm-up shot the bot
// aims without firing: what is counted is the bots' own work, not the cannon's or the bombs'.
class BotAllocationTest : public BotsTest {
 protected:
  void SetUp() override {
    BotsTest::SetUp();
    LevelText level;
    level.Add(LevelText::Registries());
    level.Add(LevelText::Ground("Floor", Vec3::zero, {60, 1, 60}));
    level.Add(
        LevelText::Stage("Stage0", 0, Vec3::zero, LevelText::Refs({"GreenPortal"}), LevelText::Refs({"GreenCannon"})));
    level.Add(LevelText::Stage("Stage1", 1, {0, 0, 40}, "[]", "[]"));
    level.Add(LevelText::Cannon("Green", {5, 0, 0}, "GreenCannon", 1e6f));
    level.Add(LevelText::Portal("Green", {0, 0, 12}, "GreenPortal", "Stage1"));
    level.Add(LevelText::Bot("Green", {-20, 0, -20}));
    for (int i = 0; i < 12; ++i)
      level.Add(LevelText::Ball(i % 2 ? "Green" : "Pink", {-28.0f + 4.0f * static_cast<float>(i), 0.3f, 0},
                                "Ball" + std::to_string(i)));
    level.Add(
        R"({"name": "Main Camera", "position": [0, 20, -40], "rotation": [25, 0, 0], "components": [{"type": "Camera"}]})");
    Load(level);
  }

  // A decision cycle: idle, then collecting (empty backpack) or firing (a ball), with the
  // scans, walks, subscriptions and agent switches each state brings.
  static void DecideAgain(BotInput& bot) {
    bot.Disable();
    bot.Activate();
    StepFrames(12);
  }
};

TEST_F(BotAllocationTest, DecisionsStatesScansAndTheControllerAllocateNothingOnceWarm) {
  BotInput& bot = Brain("GreenBot");
  BotStateDebugger& debugger = Get<BotStateDebugger>("GreenBot");
  StepFrames(1);
  // Filling and emptying the backpack is the backpack's own work: it stays outside the counts.
  const auto warmAndCount = [&](int balls, std::string_view state) {
    for (int i = 0; i < balls; ++i) bot.Backpack()->AddBomb();
    for (int i = 0; i < 3; ++i) DecideAgain(bot);
    EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 3; ++i) DecideAgain(bot));
    EXPECT_EQ(CurrentState(bot), state);
    for (int i = 0; i < balls; ++i) bot.Backpack()->RemoveBomb();
  };
  warmAndCount(1, BotCanonState::TypeName());
  warmAndCount(0, BotBombState::TypeName());

  // Walking to a ball while decisions agree.
  EXPECT_NO_ALLOCATIONS(StepFrames(60));
  EXPECT_EQ(CurrentState(bot), BotBombState::TypeName());

  const auto scans = [&] {
    (void)bot.ScanCol(bot.BombLayer());
    (void)bot.ScanFor<CollectableBomb>(bot.BombLayer());
    (void)bot.ScanForClosest<CollectableBomb>(bot.BombLayer());
    (void)bot.ScanForClosestOrdered<CollectableBomb>(bot.BombLayer());
  };
  scans();
  EXPECT_NO_ALLOCATIONS(scans());

  const auto overlayAndTeleport = [&] {
    (void)debugger.Lines();
    bot.Controller()->Teleport({-20, 0, -20});
  };
  overlayAndTeleport();
  EXPECT_NO_ALLOCATIONS(overlayAndTeleport());
}

TEST_F(BotAllocationTest, AimingAtTheCannonAllocatesNothingOnceWarm) {
  BotInput& bot = Brain("GreenBot");
  StepFrames(1);
  bot.Disable();
  for (int i = 0; i < 3; ++i) bot.Backpack()->AddBomb();
  bot.Controller()->Agent()->Warp(Get<CanonController>("GreenCannon").CharacterPosition()->position());
  bot.Activate();
  const BotCanonState& firing = Get<BotCanonState>("GreenBot");
  ASSERT_GT(StepUntil([&] { return firing.Firing() && bot.Backpack()->BombCount() == 2; }, 60 * 5), 0)
      << "the warm-up shot never left";
  StepFrames(60 * 6);  // the shot's bomb lands, explodes and goes back to its pool
  // Every frame turns the cannon and tries it; every tenth decides and agrees.
  EXPECT_NO_ALLOCATIONS(StepFrames(60));
  EXPECT_EQ(CurrentState(bot), BotCanonState::TypeName());
}

}  // namespace

}  // namespace lb::game
