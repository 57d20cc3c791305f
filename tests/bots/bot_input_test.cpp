/*
 * Checks when a bot decides, what it decides, which balls its scans return, and how it reacts to
 * opened passes and the end of the race. Cases load a track with three coloured bots, set up the
 * backpack or the balls, and then either step frames or publish an event and read the bot's
 * current state. Activation, scans and published events take effect at once, so many checks run
 * without stepping a frame. Tests that loop over cases restart the world before each one, which
 * also starts the frame counter again from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bots/BotBombState.h"
#include "bots/BotCanonState.h"
#include "bots/BotEndStates.h"
#include "bots/BotIdleState.h"
#include "bots/BotMovementState.h"
#include "bots_fixture.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/math/Mathf.h"
#include "player/BodyBackpack.h"
#include "race/CollectableBomb.h"
#include "race/Portal.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

using lb::testing::BotsTest;
using lb::testing::CurrentState;
using lb::testing::LevelText;

using lb::Vec3;

// The order matters: it sets each bot's place on the track, and the expected states in the
// race-end test are listed in the same order.
const std::vector<std::string> kColours{"Green", "Pink", "Purple"};

// Three bots side by side on one big floor, each with its cannon and portal on stage 0; stage 1
// lies beyond the portals. Balls are added per case.
class BotInputTest : public BotsTest {
 protected:
  static LevelText Track() {
    LevelText level;
    level.Add(LevelText::Registries());
    level.Add(LevelText::Ground("Floor", Vec3::zero, {60, 1, 60}));
    level.Add(LevelText::Stage("Stage0", 0, Vec3::zero, LevelText::Refs({"GreenPortal", "PinkPortal", "PurplePortal"}),
                               LevelText::Refs({"GreenCannon", "PinkCannon", "PurpleCannon"})));
    level.Add(LevelText::Stage("Stage1", 1, {0, 0, 25}, "[]", "[]"));
    level.Add(LevelText::Point("Arrival", {0, 0, 25}));
    for (std::size_t i = 0; i < kColours.size(); ++i) {
      // Gives x of -10, 0 and 10 for Green, Pink and Purple. The cases place balls at x -10 to put
      // them straight ahead of the green bot, and the scan tests repeat its position in kBot.
      const float x = -10.0f + 10.0f * static_cast<float>(i);
      const std::string& colour = kColours[i];
      level.Add(LevelText::Bot(colour, {x, 0, -10}));
      level.Add(LevelText::Cannon(colour, {x + 3, 0, 0}, colour + "Cannon", 1e6f));
      level.Add(LevelText::Portal(colour, {x, 0, 12}, colour + "Portal", "Arrival"));
    }
    // Opens for everyone: it has no colour and stands on no stage.
    level.Add(R"({"name": "SharedGate", "position": [0, 0, 40], "components": [{"type": "Portal"}]})");
    return level;
  }

  // Before each frame the bot is sent idle, so a frame that ends with it collecting decided.
  static std::vector<std::int64_t> DecisionFrames(BotInput& bot, std::int64_t untilFrame) {
    // Only collecting counts as a decision here, so the backpack must stay empty: with a ball in
    // it the bot would go to its cannon and the frame would be missed.
    std::vector<std::int64_t> frames;
    while (FrameCount() <= untilFrame) {
      bot.GoIdle();
      // Read before stepping, because the step moves the counter on; read afterwards, every
      // decision would be listed one frame late.
      const std::int64_t frame = FrameCount();
      StepFrames(1);
      if (CurrentState(bot) == BotBombState::TypeName()) frames.push_back(frame);
    }
    return frames;
  }

  static int StageOf(BotInput& bot) { return StageManager::Instance()->BotStageIndex(bot); }
};

// Decisions fall on multiples of the interval counted from the level's start, not from activation.
// A bot activated on frame 23 decides there and then, and next on frame 30 rather than 33.
TEST_F(BotInputTest, DecisionsFollowTheGlobalFrameCounter) {
  struct Case {
    const char* name;
    int interval;
    std::int64_t activatedOn;  // -1: enabled from the level's start
    std::int64_t until;
    std::vector<std::int64_t> decisions;
  };
  for (const Case& c :
       {Case{"every tenth frame", 10, -1, 35, {0, 10, 20, 30}}, Case{"activated on frame 23", 10, 23, 35, {23, 30}},
        Case{"every seventh frame", 7, -1, 22, {0, 7, 14, 21}}, Case{"every frame", 1, -1, 3, {0, 1, 2, 3}}}) {
    SCOPED_TRACE(c.name);
    Restart();
    LevelText level = Track();
    // Gives the bot something to collect, but 25 units away, so that the backpack stays empty
    // while decisions are counted.
    level.Add(LevelText::Ball("Green", {-10, 0.3f, 15}, "FarBall"));
    Load(level);
    BotInput& bot = Brain("GreenBot");
    bot.interval = c.interval;
    std::vector<std::int64_t> decisions;
    if (c.activatedOn >= 0) {
      bot.Disable();
      StepFrames(static_cast<int>(c.activatedOn));
      ASSERT_EQ(FrameCount(), c.activatedOn);
      bot.Activate();
      // Activate decides within the call, outside any stepped frame, so DecisionFrames would not
      // see this one and it is recorded by hand.
      if (CurrentState(bot) == BotBombState::TypeName()) decisions.push_back(FrameCount());
      // Its start step sends it idle first thing in the next frame.
      StepFrames(1);
      EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
    }
    // In the case activated on 23 the counter now stands at 24, so this adds only frame 30, the
    // one multiple of ten left up to 35.
    const std::vector<std::int64_t> later = DecisionFrames(bot, c.until);
    decisions.insert(decisions.end(), later.begin(), later.end());
    EXPECT_EQ(decisions, c.decisions);
  }
}

TEST_F(BotInputTest, MovingNextStageBlocksDecisionsEvenWithAnEmptyBackpack) {
  LevelText level = Track();
  level.Add(LevelText::Ball("Green", {-10, 0.3f, 5}, "Ball"));
  Load(level);
  BotInput& bot = Brain("GreenBot");
  bot.Disable();
  // Set before Activate, which decides at once; set later, the flag would come too late to block
  // that first decision.
  bot.SetMovingNextStage(true);
  bot.Activate();
  // Runs frames 0 to 24 with the flag set. The six steps further down run frames 25 to 30, and by
  // then the bot must have decided to collect.
  StepFrames(25);
  EXPECT_EQ(CurrentState(bot), BotIdleState::TypeName());
  bot.SetMovingNextStage(false);
  StepFrames(6);  // through frame 30
  EXPECT_EQ(CurrentState(bot), BotBombState::TypeName());
}

// The balls are added while the bot is off, so the decision made inside Activate already sees
// them. One ball is enough for firing, and three make no difference.
TEST_F(BotInputTest, TheBackpackDecidesBetweenCollectingAndFiring) {
  struct Case {
    int balls;
    std::string_view state;
  };
  for (const Case& c :
       {Case{0, BotBombState::TypeName()}, Case{1, BotCanonState::TypeName()}, Case{3, BotCanonState::TypeName()}}) {
    SCOPED_TRACE(c.balls);
    Restart();
    LevelText level = Track();
    level.Add(LevelText::Ball("Green", {-10, 0.3f, -4}, "Ball"));
    Load(level);
    BotInput& bot = Brain("GreenBot");
    bot.Disable();
    for (int i = 0; i < c.balls; ++i) bot.Backpack()->AddBomb();
    bot.Activate();
    EXPECT_EQ(CurrentState(bot), c.state);
  }
}

TEST_F(BotInputTest, ADecisionThatAgreesLeavesTheBotAtItsCannon) {
  Load(Track());
  BotInput& bot = Brain("GreenBot");
  bot.Disable();
  bot.Backpack()->AddBomb();
  // The second ball keeps the backpack from running empty after the shot; with none left, the next
  // decision would switch to collecting instead of agreeing.
  bot.Backpack()->AddBomb();
  bot.Activate();
  const BotCanonState& firing = Get<BotCanonState>("GreenBot");
  // Allows up to 600 frames for the walk to the cannon; a result above zero means the condition
  // was met.
  ASSERT_GT(StepUntil([&] { return firing.Firing(); }, 60 * 10), 0);
  // The cannon reloads only after a million seconds: one shot, then the bot waits with its last
  // ball while decisions come and go.
  StepFrames(45);
  EXPECT_EQ(CurrentState(bot), BotCanonState::TypeName());
  EXPECT_TRUE(firing.Firing()) << "the state was entered again";
  EXPECT_EQ(bot.Backpack()->BombCount(), 1);
}

// Balls around a bot that stands still; the scans need no frame.
class BotScanTest : public BotInputTest {
 protected:
  // Balls are named by their place in the list, Ball0 onwards, and the tests identify hits by
  // those names. The bot is switched off before any frame runs, so it stays at kBot and the
  // distances hold.
  BotInput& LoadWithBalls(const std::vector<std::pair<std::string, Vec3>>& balls) {
    LevelText level = Track();
    for (std::size_t i = 0; i < balls.size(); ++i)
      level.Add(LevelText::Ball(balls[i].first, balls[i].second, "Ball" + std::to_string(i)));
    Load(level);
    BotInput& bot = Brain("GreenBot");
    bot.Disable();
    return bot;
  }
  static std::vector<std::string> Names(const BotInput::Hits<CollectableBomb>& hits) {
    std::vector<std::string> names;
    for (const CollectableBomb* hit : hits) names.push_back(hit->gameObject().name());
    return names;
  }
  // Must equal the green bot's start in Track, since the ball distances are measured from here.
  static constexpr Vec3 kBot{-10, 0, -10};
  // Zero degrees points along +z and 90 along +x: Around(3, 0) is (-10, 0, -7) and Around(4, 90)
  // is (-6, 0, -10).
  static Vec3 Around(float distance, float degrees) {
    const float radians = degrees * lb::Mathf::Deg2Rad;
    return kBot + Vec3{distance * std::sin(radians), 0.0f, distance * std::cos(radians)};
  }
};

// The balls lie 3 to 14 units away, all within the scan radius of 25, so it is the limit of ten
// that drops Ball10 and Ball11, the two farthest.
TEST_F(BotScanTest, AScanKeepsTheTenNearestOfTwelveBalls) {
  std::vector<std::pair<std::string, Vec3>> balls;
  for (int i = 0; i < 12; ++i)
    balls.emplace_back("Green", Around(3.0f + static_cast<float>(i), 30.0f * static_cast<float>(i)));
  BotInput& bot = LoadWithBalls(balls);

  const auto slots = bot.ScanCol(bot.BombLayer());
  // No empty slot means that all ten were filled.
  EXPECT_EQ(std::count(slots.begin(), slots.end(), nullptr), 0);
  const BotInput::Hits<CollectableBomb> found = bot.ScanFor<CollectableBomb>(bot.BombLayer());
  EXPECT_EQ(found.size(), 10u);
  const std::vector<std::string> ordered = Names(bot.ScanForClosestOrdered<CollectableBomb>(bot.BombLayer()));
  const std::vector<std::string> nearest{"Ball0", "Ball1", "Ball2", "Ball3", "Ball4",
                                         "Ball5", "Ball6", "Ball7", "Ball8", "Ball9"};
  EXPECT_EQ(ordered, nearest);
  ASSERT_NE(bot.ScanForClosest<CollectableBomb>(bot.BombLayer()), nullptr);
  EXPECT_EQ(bot.ScanForClosest<CollectableBomb>(bot.BombLayer())->gameObject().name(), "Ball0");
}

// Pink and Purple are the nearest two and must still be passed over. That leaves the uncoloured
// Ball2 at 5 units and the green Ball3 at 6; Ball4 has the right colour but lies out of range.
TEST_F(BotScanTest, OnlyOwnAndUncolouredBallsWithinRangeQualify) {
  BotInput& bot = LoadWithBalls({{"Pink", Around(3, 0)},
                                 {"Purple", Around(4, 90)},
                                 {"", Around(5, 180)},
                                 {"Green", Around(6, 270)},
                                 {"Green", Around(26, 0)}});  // beyond the scan radius of 25
  EXPECT_EQ(Names(bot.ScanFor<CollectableBomb>(bot.BombLayer())), (std::vector<std::string>{"Ball2", "Ball3"}));
  EXPECT_EQ(Names(bot.ScanForClosestOrdered<CollectableBomb>(bot.BombLayer())),
            (std::vector<std::string>{"Ball2", "Ball3"}));
  EXPECT_EQ(bot.ScanForClosest<CollectableBomb>(bot.BombLayer())->gameObject().name(), "Ball2");
}

TEST_F(BotScanTest, OfEquallyNearBallsTheEarlierHitWins) {
  BotInput& bot =
      LoadWithBalls({{"Green", kBot + Vec3{4, 0, 0}}, {"Green", kBot - Vec3{4, 0, 0}}, {"Green", Around(8, 0)}});
  // Which of the two balls at 4 units comes first is left open, so the test reads the slot order
  // and then expects the closest and ordered scans to keep it.
  const auto slots = bot.ScanCol(bot.BombLayer());
  ASSERT_NE(slots[0], nullptr);
  const std::string first = slots[0]->gameObject().name();
  const std::string second = slots[1]->gameObject().name();
  ASSERT_TRUE(first == "Ball0" || first == "Ball1");
  EXPECT_EQ(bot.ScanForClosest<CollectableBomb>(bot.BombLayer())->gameObject().name(), first);
  EXPECT_EQ(Names(bot.ScanForClosestOrdered<CollectableBomb>(bot.BombLayer())),
            (std::vector<std::string>{first, second, "Ball2"}));
}

TEST_F(BotScanTest, ABallGoneSinceAnEarlierScanNeverQualifies) {
  BotInput& bot = LoadWithBalls({{"Green", Around(3, 0)}, {"Green", Around(6, 0)}});
  ASSERT_EQ(bot.ScanForClosest<CollectableBomb>(bot.BombLayer())->gameObject().name(), "Ball0");
  Object("Ball0").SetActive(false);
  EXPECT_EQ(bot.ScanForClosest<CollectableBomb>(bot.BombLayer())->gameObject().name(), "Ball1");
  Object("Ball1").SetActive(false);
  EXPECT_EQ(bot.ScanForClosest<CollectableBomb>(bot.BombLayer()), nullptr);
  const auto slots = bot.ScanCol(bot.BombLayer());
  // The slots filled by the earlier scans must be empty again, so all ten read as null.
  EXPECT_EQ(std::count(slots.begin(), slots.end(), nullptr), 10);
}

// A coloured pass moves only the bot of its colour, while the colourless gate moves all three. The
// checks follow the publish directly, so state, flag and stage index must change within that call.
TEST_F(BotInputTest, AnOpenedPassSendsOnTheBotsItMatches) {
  struct Case {
    const char* pass;
    std::vector<std::string> movedOn;
  };
  for (const Case& c : {Case{"GreenPortal", {"Green"}}, Case{"PinkPortal", {"Pink"}},
                        Case{"SharedGate", {"Green", "Pink", "Purple"}}}) {
    SCOPED_TRACE(c.pass);
    Restart();
    Load(Track());
    StepFrames(1);
    KelMessageBus::Publish(EventManager::OnPassDestroyed(&Get<Portal>(c.pass)));
    for (const std::string& colour : kColours) {
      SCOPED_TRACE(colour);
      BotInput& bot = Brain(colour + "Bot");
      const bool moved = std::find(c.movedOn.begin(), c.movedOn.end(), colour) != c.movedOn.end();
      EXPECT_EQ(bot.MovingNextStage(), moved);
      EXPECT_EQ(CurrentState(bot), moved ? BotMovementState::TypeName() : BotIdleState::TypeName());
      EXPECT_EQ(StageOf(bot), moved ? 1 : 0);
    }
  }
}

// Each list of states follows kColours, so the Pink winner is the middle entry. A player win
// leaves all three bots failed.
TEST_F(BotInputTest, TheRaceEndSettlesEveryBotAndSwitchesItsBrainOff) {
  struct Case {
    const char* winner;  // "" for the player
    std::vector<std::string_view> states;
  };
  for (const Case& c :
       {Case{"PinkBot", {BotFailedState::TypeName(), BotWinState::TypeName(), BotFailedState::TypeName()}},
        Case{"", {BotFailedState::TypeName(), BotFailedState::TypeName(), BotFailedState::TypeName()}}}) {
    SCOPED_TRACE(c.winner);
    Restart();
    Load(Track());
    StepFrames(3);
    // An empty name stands for no winning bot, and the player's event is published instead.
    if (*c.winner)
      KelMessageBus::Publish(EventManager::OnBotWin(&Brain(c.winner)));
    else
      KelMessageBus::Publish(EventManager::OnPlayerWin{});
    for (std::size_t i = 0; i < kColours.size(); ++i) {
      BotInput& bot = Brain(kColours[i] + "Bot");
      EXPECT_EQ(CurrentState(bot), c.states[i]) << kColours[i];
      EXPECT_FALSE(bot.enabled()) << kColours[i];
    }
    StepFrames(20);  // no decision follows
    EXPECT_EQ(CurrentState(Brain("GreenBot")), c.states[0]);

    // A pass of its colour still sends a finished bot on.
    KelMessageBus::Publish(EventManager::OnPassDestroyed(&Get<Portal>("GreenPortal")));
    // The brain is disabled by now, so this shows that the handler for opened passes does not
    // depend on it being enabled.
    EXPECT_EQ(CurrentState(Brain("GreenBot")), BotMovementState::TypeName());
  }
}

}  // namespace

}  // namespace lb::game
