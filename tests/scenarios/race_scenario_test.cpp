#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RaceJournal.h"
#include "RaceLevel.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "player/CanonController.h"
#include "ui/LumEndLevelViews.h"

namespace lb::game {

// Whole races on the real assets: the test levels of tests/scenarios/levels, loaded by the game's
// own level flow, played headless by the autopilot through the on-screen stick alone.

}  // namespace lb::game

namespace lb::testing {
namespace {

using Entry = RaceJournal::Entry;
using Kind = RaceJournal::Kind;
using Story = std::vector<std::string>;

constexpr std::uint32_t kSeed = 7;
constexpr double kFrame = RaceSession::kFrameSeconds;
constexpr double kRaceSecondsBound = 240;    // a race of these levels takes about 40 s
constexpr double kAfterTheEndSeconds = 1.5;  // long enough for the end view to come up
constexpr double kTimeSlack = 1e-3;          // s: float clocks

// One race, played once for all the cases that read it.
struct PlayedRace {
  std::string problem;  // why the race could not be played to its end
  std::vector<Entry> entries;
  Story milestones;
  std::map<std::string, float> fireDelay;  // of each cannon, by path
  bool successViewShown = false;
  std::vector<std::string> logProblems;  // warnings and errors
};

PlayedRace Play(const char* levelFile) {
  PlayedRace race;
  const lb::LogCapture log;
  {
    RaceSession session(levelFile, kSeed);
    RaceJournal journal;
    race.problem = session.Open();
    if (!race.problem.empty()) return race;
    journal.Begin();
    std::vector<game::CanonController*> cannons;
    lb::World::Current().FindObjectsOfType(cannons);
    for (const game::CanonController* cannon : cannons)
      race.fireDelay[RaceJournal::PathOf(cannon->gameObject())] = cannon->fireDelay;

    session.TapToStart();
    while (!journal.Has("OnSuccess") && !journal.Has("OnFail") && session.seconds() < kRaceSecondsBound) {
      session.Frame();
      journal.Observe();
    }
    if (!journal.Has("OnSuccess")) {
      race.problem = "the race has not succeeded after " + std::to_string(kRaceSecondsBound) +
                     " simulated seconds; it got as far as:";
      for (const std::string& step : journal.Milestones()) race.problem += "\n  " + step;
    }
    const double end = session.seconds();
    while (session.seconds() < end + kAfterTheEndSeconds) {
      session.Frame();
      journal.Observe();
    }
    if (const auto* view = lb::World::Current().FindObjectOfType<game::LumSuccessLevelView>()) {
      const auto* group = view->gameObject().GetComponent<lb::CanvasGroup>();
      race.successViewShown = group && group->alpha == 1.0f;
    }
    race.entries = journal.entries();
    race.milestones = journal.Milestones();
  }
  for (const lb::LogEntry& entry : log.entries())
    if (entry.level != lb::LogLevel::Info) race.logProblems.push_back(entry.message);
  return race;
}

std::vector<const Entry*> Select(const std::vector<Entry>& entries, Kind kind) {
  std::vector<const Entry*> selected;
  for (const Entry& e : entries)
    if (e.kind == kind) selected.push_back(&e);
  return selected;
}

const Entry* FindEvent(const std::vector<Entry>& entries, const std::string& event) {
  for (const Entry& e : entries)
    if (e.kind == Kind::Event && e.subject == event) return &e;
  return nullptr;
}

// The bus events published in one frame, in order.
Story EventsOfFrame(const std::vector<Entry>& entries, std::int64_t frame) {
  Story events;
  for (const Entry& e : entries)
    if (e.kind == Kind::Event && e.frame == frame) events.push_back(e.subject);
  return events;
}

// Runs each level once for all of its cases; a level that cannot be played fails every case.
template <const char* Level>
class RaceOf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { race_ = Play(Level); }
  static void TearDownTestSuite() { race_ = {}; }
  void SetUp() override { ASSERT_EQ(race_.problem, "") << "level " << Level; }
  static const PlayedRace& race() { return race_; }
  static const std::vector<Entry>& entries() { return race_.entries; }

 private:
  static inline PlayedRace race_;
};

constexpr char kCastleLevel[] = "RaceCastle.json";
constexpr char kFinishLevel[] = "RaceFinish.json";
using CastleRace = RaceOf<kCastleLevel>;
using FinishRace = RaceOf<kFinishLevel>;

// The first two stages are the same in both levels.
const Story kToTheLastStage = {
    "OnStart",
    "take over Stage0/BlueCannon",
    "OnDestructibleDestroyed Stage0/BlueWall",
    "OnDestructibleDestroyed Stage0/BlueGuard",
    "OnPassDestroyed Stage0/BlueBridge",
    "stage 1 walking",
    "take over Stage1/BlueCannon",
    "OnDestructibleDestroyed Stage1/BluePortal/Wall",
    "OnPassDestroyed Stage1/BluePortal",
    // Opening the pass of the second-to-last stage puts the player on the last one at once,
    // before its body has gone through the portal.
    "OnPlayerReachedEnd",
    "OnPlayerWin",
    "stage 2 walking",
    "teleported to Stage2/BlueArrival",
};

Story Then(Story story, const Story& more) {
  story.insert(story.end(), more.begin(), more.end());
  return story;
}

// --- the castle level ------------------------------------------------------------------------

TEST_F(CastleRace, PlaysThroughEveryStageInOrderAndEndsAtTheCastlesFall) {
  EXPECT_EQ(race().milestones, Then(kToTheLastStage, {"take over Stage2/BlueCannon", "OnLevelEndEvent", "OnSuccess",
                                                      "OnEnd", "OnDestructibleDestroyed Stage2/Castle"}));
  EXPECT_TRUE(race().successViewShown);
  EXPECT_EQ(race().logProblems, std::vector<std::string>{});
}

TEST_F(CastleRace, BallsComeIntoTheBackpackOnePerFrame) {
  const auto collected = Select(entries(), Kind::Collect);
  EXPECT_GE(collected.size(), 15u) << "the three stages need 15 hits";
  for (const Entry* e : collected) EXPECT_EQ(e->value, 1) << "frame " << e->frame;
}

TEST_F(CastleRace, TakingACannonOverNeedsBallsParksTheBodyAndGivesTheCannonTheView) {
  const auto takeOvers = Select(entries(), Kind::TakeOver);
  ASSERT_FALSE(takeOvers.empty());
  for (const Entry* e : takeOvers) {
    EXPECT_GT(e->value, 0) << e->subject << " at frame " << e->frame << ": taken over without balls";
    EXPECT_TRUE(e->flag) << e->subject << " at frame " << e->frame;
  }
}

TEST_F(CastleRace, ShotsLeaveAtTheCannonsCadenceAndEachSpendsOneBall) {
  std::optional<Entry> previous;
  const Entry* takeOver = nullptr;
  int shots = 0;
  for (const Entry& e : entries()) {
    if (e.kind == Kind::TakeOver) {
      takeOver = &e;
      previous.reset();
    }
    if (e.kind != Kind::Shot) continue;
    ++shots;
    EXPECT_EQ(e.value, 1) << "frame " << e.frame;
    EXPECT_EQ(e.spent, 1) << "frame " << e.frame << ": one ball off the backpack per shot";
    ASSERT_NE(takeOver, nullptr) << "a shot before any take-over at frame " << e.frame;
    EXPECT_EQ(e.subject, takeOver->subject);
    if (!previous) {
      // A cannon that is ready fires in the very frame it is taken over.
      EXPECT_EQ(e.frame, takeOver->frame) << e.subject;
    } else {
      // Ready again at the first frame at least fireDelay after the last shot; the input may ask
      // one frame before the cannon notices.
      const double delay = race().fireDelay.at(e.subject);
      EXPECT_GE(e.time - previous->time, delay - kTimeSlack) << e.subject << " at frame " << e.frame;
      EXPECT_LE(e.time - previous->time, delay + 2 * kFrame + kTimeSlack) << e.subject << " at frame " << e.frame;
    }
    previous = e;
  }
  EXPECT_GE(shots, 15);
}

TEST_F(CastleRace, EveryHitOnAWallBreaksOffItsHighestPiecesStillStanding) {
  std::map<std::string, int> hits;
  for (const Entry* e : Select(entries(), Kind::Hit)) {
    ++hits[e->subject];
    EXPECT_EQ(e->broken, e->expected) << e->subject << " hit " << e->value;
    EXPECT_TRUE(e->flag) << e->subject << " hit " << e->value << " broke lower pieces first";
  }
  const std::map<std::string, int> expected{
      {"Stage0/BlueWall", 3}, {"Stage0/BlueGuard", 2}, {"Stage1/BluePortal/Wall", 3}, {"Stage2/Castle", 5}};
  EXPECT_EQ(hits, expected);
}

TEST_F(CastleRace, TheBridgeOpensInTheFrameItsLastGuardFalls) {
  const Entry* opened = FindEvent(entries(), "OnPassDestroyed Stage0/BlueBridge");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(EventsOfFrame(entries(), opened->frame),
            (Story{"OnDestructibleDestroyed Stage0/BlueGuard", "OnPassDestroyed Stage0/BlueBridge"}));
  const Entry* wall = FindEvent(entries(), "OnDestructibleDestroyed Stage0/BlueWall");
  ASSERT_NE(wall, nullptr);
  EXPECT_LT(wall->frame, opened->frame) << "the wall alone does not open the bridge";
}

TEST_F(CastleRace, OpeningThePlayersPassMovesItOnAndGivesTheStickBackToTheBodyAtOnce) {
  int stage = 0;
  for (const Entry& opened : entries()) {
    if (opened.kind != Kind::Event || opened.subject.rfind("OnPassDestroyed", 0) != 0) continue;
    ++stage;
    bool moved = false;
    for (const Entry* e : Select(entries(), Kind::Stage))
      if (e->frame == opened.frame) {
        moved = true;
        EXPECT_EQ(e->value, stage) << opened.subject;
        EXPECT_TRUE(e->flag) << opened.subject << ": the body does not have the stick back";
      }
    EXPECT_TRUE(moved) << opened.subject << " did not move the player on in its frame";
  }
  EXPECT_EQ(stage, 2);
}

TEST_F(CastleRace, ThePortalCarriesThePlayerToItsTeleportPointOnceOpen) {
  const auto carried = Select(entries(), Kind::Teleport);
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_EQ(carried[0]->subject, "Stage2/BlueArrival");
  EXPECT_TRUE(carried[0]->flag) << "not at the teleport point";
  const Entry* opened = FindEvent(entries(), "OnPassDestroyed Stage1/BluePortal");
  ASSERT_NE(opened, nullptr);
  EXPECT_GT(carried[0]->frame, opened->frame);
}

TEST_F(CastleRace, TheCastlesLastHitEndsTheLevelBeforeItsDestructionIsAnnounced) {
  const Entry* fallen = FindEvent(entries(), "OnDestructibleDestroyed Stage2/Castle");
  ASSERT_NE(fallen, nullptr);
  EXPECT_EQ(EventsOfFrame(entries(), fallen->frame),
            (Story{"OnLevelEndEvent", "OnSuccess", "OnEnd", "OnDestructibleDestroyed Stage2/Castle"}));
  const auto hits = Select(entries(), Kind::Hit);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.back()->subject, "Stage2/Castle");
  EXPECT_EQ(hits.back()->frame, fallen->frame);
}

// --- the finish-line level -------------------------------------------------------------------

TEST_F(FinishRace, PlaysThroughEveryStageInOrderAndEndsAtTheFinishLine) {
  EXPECT_EQ(race().milestones, Then(kToTheLastStage, {"finish", "OnLevelEndEvent", "OnSuccess", "OnEnd"}));
  EXPECT_TRUE(race().successViewShown);
  EXPECT_EQ(race().logProblems, std::vector<std::string>{});
}

TEST_F(FinishRace, SucceedsThreeRealSecondsAfterThePlayerCrossesTheLine) {
  const auto crossed = Select(entries(), Kind::Finish);
  ASSERT_EQ(crossed.size(), 1u);
  EXPECT_EQ(crossed[0]->subject, "Stage2/Finish");
  EXPECT_TRUE(crossed[0]->flag) << "the finish camera or the confetti did not start";
  const Entry* success = FindEvent(entries(), "OnSuccess");
  ASSERT_NE(success, nullptr);
  // The delayed call runs at the first frame at least 3 s of real time after the crossing.
  EXPECT_GE(success->realTime - crossed[0]->realTime, 3.0 - kTimeSlack);
  EXPECT_LE(success->realTime - crossed[0]->realTime, 3.0 + kFrame + kTimeSlack);
}

}  // namespace
}  // namespace lb::testing
