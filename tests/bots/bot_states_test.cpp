/*
 * Runs small levels frame by frame and checks which state a bot is in, and when it changes, as
 * balls, guards, bridges and portals come and go. Each test writes a level as text, loads it, and
 * then reads the green bot's state machine, backpack and position between frames. Disable followed
 * by Activate makes the brain decide at once; otherwise decisions fall on every tenth frame, so
 * the frame counts matter. Passes are opened by destroying a guard or publishing an event, and the
 * first results are checked without stepping because the handlers run inside that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bots/BotBombState.h"
#include "bots/BotCanonState.h"
#include "bots/BotEndStates.h"
#include "bots/BotIdleState.h"
#include "bots/BotJollyState.h"
#include "bots/BotMovementState.h"
#include "bots_fixture.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/math/MathAsserts.h"
#include "platform/random/Random.h"
#include "platform/rx/Disposable.h"
#include "player/BodyBackpack.h"
#include "player/CanonController.h"
#include "race/Bridge.h"
#include "race/Destructible.h"
#include "race/Portal.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

using lb::testing::BotsTest;
using lb::testing::CurrentState;
using lb::testing::LevelText;

using lb::Near;
using lb::Vec3;

// The bot starts 12 units from the cannon (9 along x, 8 along z), so a test that needs it at the
// cannon has to walk or warp it there.
constexpr Vec3 kBotStart{-4, 0, -8};
constexpr Vec3 kCannon{5, 0, 0};

// A wall of the bot's colour that falls at the first hit.
std::string Guard(const std::string& name, Vec3 position) {
  return R"({"template": "Prefabs/Walls/Green", "name": ")" + name + R"(", "position": )" + LevelText::Vec(position) +
         R"(, "overrides": {"": {"DestructibleWall": {"amountCanonballsToDestroyThisObject": 1}}}})";
}

// A 6 x 4 bridge over z 10..14 between stage 0 (z -10..10) and stage 1 (z 16..36), guarded by
// the named walls standing in its box.
void AddBridgeTrack(LevelText& level) {
  // Ground takes the centre of the top face, so all three floors are level at y 0 and form one
  // walkable surface.
  level.Add(LevelText::Ground("Stage0Floor", Vec3::zero, {20, 1, 20}));
  // Length 6 around z 13 gives z 10 to 16, which touches the edge of Stage0Floor at 10 and of
  // Stage1Floor at 16. A gap here would leave no path between the stages.
  level.Add(LevelText::Ground("BridgeFloor", {0, 0, 13}, {4, 1, 6}));
  level.Add(LevelText::Ground("Stage1Floor", {0, 0, 26}, {20, 1, 20}));
  level.Add(R"({"name": "GreenBridge", "position": [0, 0, 13], "components": [
                 {"type": "ColorType", "color": "Green"}, {"type": "MeshFilter", "mesh": "Box", "size": [6, 2, 4]},
                 {"type": "Bridge"}]})");
  level.Add(LevelText::Stage("Stage1", 1, {0, 0, 26}, "[]", "[]"));
}

// Adds to the bots fixture a two-stage bridge level, a measure of the cannon's aim and a shortcut
// that puts a loaded bot at its cannon.
class BotStatesTest : public BotsTest {
 protected:
  void SetUp() override {
    BotsTest::SetUp();
    // A fixed seed makes random choices, such as the wandering target, repeat from run to run.
    lb::Random::InitState(7);
  }

  // Stage0 refers to its pass and cannon by name, so a replacement cannon text must still name its
  // object GreenCannon. The guards text may hold several objects, provided they are already
  // separated by commas, because Text joins the entries into one JSON array.
  static LevelText BridgeLevel(const std::string& guards = "",
                               const std::string& cannon = LevelText::Cannon("Green", kCannon, "GreenCannon")) {
    LevelText level;
    level.Add(LevelText::Registries());
    AddBridgeTrack(level);
    level.Add(
        LevelText::Stage("Stage0", 0, Vec3::zero, LevelText::Refs({"GreenBridge"}), LevelText::Refs({"GreenCannon"})));
    level.Add(LevelText::Bot("Green", kBotStart));
    // An empty entry would leave two commas in a row in the JSON array.
    if (!guards.empty()) level.Add(guards);
    level.Add(cannon);
    return level;
  }

  // The angle between the cannon's heading and the flat direction to a point, in degrees.
  static float AimError(const CanonController& cannon, Vec3 target) {
    // Heights are dropped on both sides, so only the turn around the vertical axis counts. For the
    // cannon at (5, 0, 0) facing +z and a guard at (0, 0, 13), the flat direction is (-5, 0, 13)
    // and the error is about 21 degrees.
    const Vec3 to = target - cannon.transform().position();
    const Vec3 forward = cannon.transform().forward();
    return Vec3::Angle({forward.x, 0, forward.z}, {to.x, 0, to.z});
  }

  // Sends the bot to its cannon with balls, standing on the cannon's spot already.
  static BotInput& AtTheCannon(int balls) {
    // Needs a loaded level with GreenBot and GreenCannon in it. The balls and the warp come while
    // the brain is disabled, so the decision made by Activate already sees a loaded backpack and a
    // bot on the spot.
    BotInput& bot = Brain("GreenBot");
    StepFrames(1);  // past the start step, which sends the bot idle
    bot.Disable();
    for (int i = 0; i < balls; ++i) bot.Backpack()->AddBomb();
    bot.Controller()->Agent()->Warp(Get<CanonController>("GreenCannon").CharacterPosition()->position());
    bot.Activate();
    // The function returns a reference, so it cannot use an ASSERT macro, which returns without a
    // value; a wrong state is recorded and the test runs on.
    EXPECT_EQ(CurrentState(bot), BotCanonState::TypeName());
    return bot;
  }
};

TEST_F(BotStatesTest, CollectingWithNoBallInRangeGoesIdleInsideTheSwitchAndTriesAgainLater) {
  LevelText level = BridgeLevel();
  level.Add(
      R"({"template": "Prefabs/CollectableBombs/Green", "name": "Late", "active": false, "position": [-4, 0.3, 4]})");
  Load(level);
  BotInput& bot = Brain("GreenBot");
  StepFrames(1);  // past the start step and the decision of frame 0
  // Activate decides at once. The only ball is inactive, so the bomb state is entered and gives up
  // during its own entry, which is why it shows up as the previous state although no frame has
  // run.
  bot.Disable();
  bot.Activate();
  EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
  EXPECT_EQ(bot.StateMachine().previous(), static_cast<BotState*>(bot.BombState()));

  // Making the ball available does not wake the bot by itself; it stays idle until the next
  // decision.
  Object("Late").SetActive(true);
  StepFrames(9);  // through frame 9
  EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
  StepFrames(1);  // frame 10 decides
  EXPECT_EQ(CurrentState(bot), BotBombState::TypeName());
}

TEST_F(BotStatesTest, ABallPickedUpOnTheWayTurnsTheBotToItsCannonAtTheNextDecision) {
  LevelText level = BridgeLevel();
  // The target lies 14 units ahead of the bot on the same x, and the second ball sits on that line
  // after 4 units, so the walk to the target has to cross it.
  level.Add(LevelText::Ball("Green", {-4, 0.3f, 6}, "Target"));
  level.Add(
      R"({"template": "Prefabs/CollectableBombs/Green", "name": "OnTheWay", "active": false, "position": [-4, 0.3, -4]})");
  Load(level);
  BotInput& bot = Brain("GreenBot");
  bot.Disable();
  bot.Activate();
  ASSERT_EQ(CurrentState(bot), BotBombState::TypeName());
  Object("OnTheWay").SetActive(true);  // appears after the target was chosen

  // StepUntil gives -1 when the limit of 300 frames runs out, so a result above zero means the
  // ball was picked up in time.
  const int picked = StepUntil([&] { return bot.Backpack()->BombCount() == 1; }, 60 * 5);
  ASSERT_GT(picked, 0);
  EXPECT_TRUE(Object("Target").activeSelf()) << "picked up the target, not the ball on the way";
  // The pickup alone changes nothing: the bot is still collecting until a decision looks at the
  // backpack.
  EXPECT_EQ(CurrentState(bot), BotBombState::TypeName());
  // The counter reads one more than the frame just run, so a remainder of 1 means a frame such as
  // 10 or 20 has finished. Ten steps always include one.
  ASSERT_GT(StepUntil([&] { return FrameCount() % 10 == 1; }, 10), 0);  // the next decision has run
  EXPECT_EQ(CurrentState(bot), BotCanonState::TypeName());
}

TEST_F(BotStatesTest, ABotCollectsWalksToItsCannonAimsWithinThreeDegreesAndFires) {
  LevelText level = BridgeLevel(Guard("Guard", {0, 0, 13}));
  // The x values differ, so the truncated numbers give distinct names: Ball-4, Ball-2 and Ball-6.
  for (const Vec3 at : {Vec3{-4, 0.3f, -4}, Vec3{-2, 0.3f, -5}, Vec3{-6, 0.3f, -2}})
    level.Add(LevelText::Ball("Green", at, "Ball" + std::to_string(static_cast<int>(at.x))));
  Load(level);
  BotInput& bot = Brain("GreenBot");
  const CanonController& cannon = Get<CanonController>("GreenCannon");
  const Vec3 guard = Object("Guard").transform().position();

  std::vector<std::string_view> visited;
  int carried = 0;
  // Both values start far outside the accepted ranges, so the checks below cannot pass on values
  // that were never measured.
  float aimAtShot = 180.0f;
  float distanceAtShot = 100.0f;  // from the cannon
  // Samples the bot after each frame. A state is logged only when it differs from the last one
  // logged, and a shot is recognised by the ball count falling: counts of 1, 1, 0 report a shot on
  // the third sample. Aim and distance are taken in that same sample, before the cannon can turn
  // further.
  const int frames = StepUntil(
      [&] {
        const std::string_view now = CurrentState(bot);
        if (visited.empty() || visited.back() != now) visited.push_back(now);
        const int count = bot.Backpack()->BombCount();
        const bool shot = count < carried;
        carried = count;
        if (shot) {
          aimAtShot = AimError(cannon, guard);
          distanceAtShot = Vec3::Distance(bot.transform().position(), cannon.transform().position());
        }
        return shot;
      },
      60 * 30);
  ASSERT_GT(frames, 0) << "never fired";
  EXPECT_LT(aimAtShot, BotCanonState::kAimTolerance);
  // Where the operator's spot was before the cannon turned with it: 1.5 m behind the cannon.
  EXPECT_NEAR(distanceAtShot, 1.5f, 0.3f);
  ASSERT_GE(visited.size(), 2u);
  EXPECT_EQ(visited.front(), BotBombState::TypeName());
  EXPECT_EQ(visited.back(), BotCanonState::TypeName());
}

TEST_F(BotStatesTest, ThreeBallsLeaveOneReloadApartAsSoonAsTheAimHoldsThenTheBotGoesIdle) {
  Load(BridgeLevel(Guard("Guard", {0, 0, 13})));
  BotInput& bot = AtTheCannon(3);
  const CanonController& cannon = Get<CanonController>("GreenCannon");
  const Vec3 guard = Object("Guard").transform().position();
  // The cannon must start off target, here by about 21 degrees, or the wait for the aim would not
  // be tested.
  ASSERT_GT(AimError(cannon, guard), BotCanonState::kAimTolerance);

  std::vector<int> shots;
  float aimBefore = 180.0f;
  // Each pass compares the count before and after a single frame, so shots holds the exact frame
  // of each shot. The 300 frame limit ends the loop if the bot stops firing.
  for (int frame = 0; frame < 60 * 5 && bot.Backpack()->BombCount() > 0; ++frame) {
    const int before = bot.Backpack()->BombCount();
    const float aimBeforeThisFrame = AimError(cannon, guard);
    StepFrames(1);
    if (bot.Backpack()->BombCount() < before) {
      // Keeps the error from just before the first shot. If it was still at or above the
      // tolerance, the aim came good during the very frame that fired, so no frame was wasted.
      if (shots.empty()) aimBefore = aimBeforeThisFrame;
      shots.push_back(frame);
      EXPECT_LT(AimError(cannon, guard), BotCanonState::kAimTolerance);
    }
  }
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_GE(aimBefore, BotCanonState::kAimTolerance) << "the first shot waited after the aim held";
  for (std::size_t i = 1; i < shots.size(); ++i) {
    const int gap = shots[i] - shots[i - 1];
    // 0.5 s times 60 gives 30 frames; a gap of 31 is accepted too, as a sum of rounded frame times
    // can fall just short of the delay.
    EXPECT_TRUE(gap == 30 || gap == 31) << "frames between shots: " << gap;  // fireDelay 0.5 s at 60 frames/s
  }
  // The loop ends on the frame of the last shot, so the bot gets one more frame to notice the
  // empty backpack.
  StepFrames(1);
  EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
}

TEST_F(BotStatesTest, TheCannonTurnsToTheNextGuardOnceTheFirstHasFallen) {
  // Shots drop at the muzzle: the guards fall only when the test says so.
  const std::string weakCannon =
      R"({"template": "Prefabs/Cannons/Green", "name": "GreenCannon", "position": )" + LevelText::Vec(kCannon) +
      R"(, "overrides": {"": {"CanonController": {"rotationSpeed": 90, "powerRange": [0, 0]}}}})";
  // Seen from the cannon, GuardA lies about 32 degrees to the left of +z and GuardB about 13. The
  // 19 degrees between them mean that an error under 1 degree can fit only one guard at a time.
  Load(BridgeLevel(Guard("GuardA", {-2, 0, 11}) + ",\n" + Guard("GuardB", {2, 0, 13}), weakCannon));
  AtTheCannon(5);
  const CanonController& cannon = Get<CanonController>("GreenCannon");
  // The positions are copied while both walls stand, so the aim can still be measured against them
  // afterwards.
  const Vec3 guardA = Object("GuardA").transform().position();
  const Vec3 guardB = Object("GuardB").transform().position();
  ASSERT_GT(StepUntil([&] { return AimError(cannon, guardA) < 1.0f; }, 60 * 3), 0);

  Get<Destructible>("GuardA").DestructRadius(guardA, 1.0f);
  ASSERT_TRUE(Get<Destructible>("GuardA").Destroyed());
  EXPECT_GT(StepUntil([&] { return AimError(cannon, guardB) < 1.0f; }, 60 * 3), 0);
}

TEST_F(BotStatesTest, APassWithNothingStandingGetsNoShots) {
  Load(BridgeLevel());  // a bridge without guards
  BotInput& bot = AtTheCannon(2);
  // 120 frames are four reloads of 30 frames, so a bot willing to fire without a target would have
  // spent both balls.
  StepFrames(120);
  EXPECT_EQ(CurrentState(bot), BotCanonState::TypeName());
  EXPECT_EQ(bot.Backpack()->BombCount(), 2);
}

TEST_F(BotStatesTest, FiringStartsWithinArrivalDistanceOfTheSpotWithoutANotification) {
  // The two offsets lie on either side of the arrival distance: 0.15 must count as being there and
  // 0.25 must not.
  struct Case {
    float offset;
    bool fires;
  };
  for (const Case& c : {Case{0.15f, true}, Case{0.25f, false}}) {
    SCOPED_TRACE(c.offset);
    // Each case loads its own level, so the world is rebuilt first, and the bot is looked up again
    // because the earlier one went with the old world.
    Restart();
    Load(BridgeLevel(Guard("Guard", {0, 0, 13})));
    BotInput& bot = Brain("GreenBot");
    StepFrames(1);  // past the start step, which sends the bot idle
    bot.Disable();
    // A ball in the backpack before Activate is what makes the decision choose the cannon.
    bot.Backpack()->AddBomb();
    bot.Activate();
    ASSERT_EQ(CurrentState(bot), BotCanonState::TypeName());
    // The walk is called off, so no arrival will come; the bot is put beside the spot instead.
    bot.Controller()->Stop();
    const Vec3 spot = Get<CanonController>("GreenCannon").CharacterPosition()->position();
    bot.Controller()->Agent()->Warp(spot + Vec3{c.offset, 0, 0});
    StepFrames(1);
    EXPECT_EQ(Get<BotCanonState>("GreenBot").Firing(), c.fires);
  }
}

TEST_F(BotStatesTest, ABridgeOpeningTakesTheBotAcrossAndDecisionsResumeOnTheNextStage) {
  LevelText level = BridgeLevel(Guard("Guard", {0, 0, 13}));
  // This ball lies on the second stage. It does not draw the bot while it is on the first, which
  // is why the bot is idle after one frame.
  level.Add(LevelText::Ball("Green", {4, 0.3f, 30}, "NextBall"));
  Load(level);
  BotInput& bot = Brain("GreenBot");
  StepFrames(1);
  ASSERT_EQ(CurrentState(bot), BotIdleState::TypeName());

  // The wall falls, the bridge opens and the bot changes state within this call, so the checks
  // below need no frame. The stage index already counts the next stage while the bot is still on
  // the first floor.
  Get<Destructible>("Guard").DestructRadius(Object("Guard").transform().position(), 1.0f);
  EXPECT_EQ(StageManager::Instance()->BotStageIndex(bot), 1);
  EXPECT_TRUE(bot.MovingNextStage());
  EXPECT_EQ(CurrentState(bot), BotMovementState::TypeName());

  const Vec3 pass = Object("GreenBridge").transform().position();
  float closestToPass = 100.0f;
  // Tracks the closest approach to the middle of the bridge during the walk; the end position
  // alone would not show which way the bot went.
  ASSERT_GT(StepUntil(
                [&] {
                  closestToPass = std::min(closestToPass, Vec3::Distance(bot.transform().position(), pass));
                  return CurrentState(bot) != BotMovementState::TypeName();
                },
                60 * 20),
            0);
  EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
  EXPECT_FALSE(bot.MovingNextStage());
  EXPECT_LT(closestToPass, 0.5f);
  EXPECT_GT(bot.transform().position().z, 16.0f) << "ended on the next stage";
  // Decisions come every ten frames, so ten steps are enough for the bot to choose the ball on its
  // new stage.
  EXPECT_GT(StepUntil([&] { return CurrentState(bot) == BotBombState::TypeName(); }, 10), 0);
}

TEST_F(BotStatesTest, APortalOpeningWalksTheBotIntoItAndTheTeleportEndsTheMove) {
  LevelText level;
  level.Add(LevelText::Registries());
  level.Add(LevelText::Ground("Stage0Floor", Vec3::zero, {20, 1, 20}));
  // This floor covers z 35 to 45 while the first ends at z 10. No walkable ground joins them, so
  // only the teleport can bring the bot across.
  level.Add(LevelText::Ground("Stage1Floor", {0, 0, 40}, {10, 1, 10}));
  level.Add(LevelText::Portal("Green", {0, 0, 6}, "GreenPortal", "Arrival"));
  level.Add(LevelText::Point("Arrival", {0, 0, 40}));
  level.Add(LevelText::Stage("Stage0", 0, Vec3::zero, LevelText::Refs({"GreenPortal"}), "[]"));
  level.Add(LevelText::Stage("Stage1", 1, {0, 0, 40}, "[]", "[]"));
  level.Add(LevelText::Bot("Green", kBotStart));
  Load(level);
  BotInput& bot = Brain("GreenBot");
  StepFrames(1);

  const Portal& portal = Get<Portal>("GreenPortal");
  // Announces the fall of the portal's wall directly, without a cannon or a shot; the portal opens
  // before Publish returns.
  KelMessageBus::Publish(EventManager::OnDestructibleDestroyed(portal.wall.get()));
  ASSERT_TRUE(portal.IsOpen());
  EXPECT_EQ(StageManager::Instance()->BotStageIndex(bot), 1);
  EXPECT_EQ(CurrentState(bot), BotMovementState::TypeName());
  ASSERT_GT(StepUntil([&] { return CurrentState(bot) != BotMovementState::TypeName(); }, 60 * 20), 0)
      << "never reached the portal; at z " << bot.transform().position().z;
  EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
  EXPECT_FALSE(bot.MovingNextStage());
  EXPECT_TRUE(Near(bot.transform().position(), {0, 0, 40}, 0.3f));
}

TEST_F(BotStatesTest, WanderingWalksToARandomPointOfTheStageThenGoesIdle) {
  Load(BridgeLevel());
  BotInput& bot = Brain("GreenBot");
  StepFrames(1);
  bot.Disable();  // the brain never picks this state itself
  // The switch runs the state's entry at once, so the walk has begun and its target can be read
  // before any frame.
  bot.StateMachine().SwitchTo(Get<BotJollyState>("GreenBot"));
  ASSERT_TRUE(bot.Controller()->IsMoving());
  const Vec3 target = bot.Controller()->Agent()->destination();
  // Height is left out, and half a unit is allowed beyond the radius of 5.
  EXPECT_LE(Vec3::Distance({target.x, 0, target.z}, Vec3::zero), 5.0f + 0.5f);  // around the stage's centre
  ASSERT_GT(StepUntil([&] { return CurrentState(bot) == BotIdleState::TypeName(); }, 60 * 10), 0);
  EXPECT_TRUE(Near(bot.transform().position(), target, 0.3f));
}

TEST_F(BotStatesTest, TheFirstBotOntoTheLastStageWinsInsideItsMovementEntryAndWalksOn) {
  // Subscribed before the level, so each event is logged as it starts; the last handler of the
  // opened pass runs after every brain has handled it.
  std::vector<std::string> events;
  // Declared after events, so it is destroyed first, while the vector that the handlers write to
  // still exists.
  lb::CompositeDisposable subscriptions;
  // Returns a handler that accepts any event type and logs a fixed name, so one helper serves all
  // the subscriptions.
  const auto log = [&](const char* name) { return [&events, name](const auto&) { events.push_back(name); }; };
  KelMessageBus::OnEvent<EventManager::OnPassDestroyed>().Subscribe(log("OnPassDestroyed")).AddTo(subscriptions);
  KelMessageBus::OnEvent<EventManager::OnBotReachedEnd>().Subscribe(log("OnBotReachedEnd")).AddTo(subscriptions);
  KelMessageBus::OnEvent<EventManager::OnBotWin>().Subscribe(log("OnBotWin")).AddTo(subscriptions);
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>().Subscribe(log("OnFail")).AddTo(subscriptions);

  LevelText level = BridgeLevel(Guard("Guard", {0, 0, 13}));
  // Pink has no cannon or pass of its own here; it is present to show what happens to the losers.
  level.Add(LevelText::Bot("Pink", {6, 0, -8}));
  level.Add(R"({"name": "Referee", "components": [{"type": "GameController"}]})");
  Load(level);
  KelMessageBus::OnEvent<EventManager::OnPassDestroyed>().Subscribe(log("pass handled")).AddTo(subscriptions);
  KelMessageBus::Publish(LumLevelEvents::OnStart{});
  StepFrames(5);

  Get<Destructible>("Guard").DestructRadius(Object("Guard").transform().position(), 1.0f);
  // The win and the failure lie between the opening of the pass and the end of its handling. The
  // game is therefore decided while the bot enters its movement, before it has taken a step.
  EXPECT_EQ(events,
            (std::vector<std::string>{"OnPassDestroyed", "OnBotReachedEnd", "OnBotWin", "OnFail", "pass handled"}));
  BotInput& green = Brain("GreenBot");
  BotInput& pink = Brain("PinkBot");
  EXPECT_EQ(CurrentState(green), BotWinState::TypeName());
  EXPECT_EQ(CurrentState(pink), BotFailedState::TypeName());
  EXPECT_FALSE(green.enabled());
  EXPECT_FALSE(pink.enabled());

  // Both brains are off by now, yet the winner still crosses z 16 onto the last stage, so its walk
  // does not depend on further decisions.
  EXPECT_GT(StepUntil([&] { return green.transform().position().z > 16.0f; }, 60 * 20), 0);
  EXPECT_EQ(CurrentState(green), BotWinState::TypeName());
}

}  // namespace

}  // namespace lb::game
