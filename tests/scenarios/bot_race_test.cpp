#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BotJournal.h"
#include "RaceJournal.h"
#include "RaceLevel.h"
#include "bots/BotInput.h"
#include "bots/NavmeshController.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "player/CanonController.h"
#include "race/CollectableBomb.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/Pass.h"
#include "race/Stage.h"
#include "ui/LumEndLevelViews.h"

namespace lb::game {

// Whole races of the four-racer test level on the real assets: the player (Blue) against three
// bots (Green, Pink, Purple), each racer on its own lane with its own cannon and pass on every
// stage, loaded by the game's own level flow with a fixed seed.

}  // namespace lb::game

namespace lb::testing {
namespace {

using Entry = BotJournal::Entry;
using Kind = BotJournal::Kind;
using Lines = std::vector<std::string>;

constexpr char kLevel[] = "FourRacers.json";
constexpr std::uint32_t kSeed = 7;
constexpr double kRaceSecondsBound = 240;   // the bots' race takes about a minute
constexpr double kAfterTheEndSeconds = 10;  // the winner walks from its cannon into its portal
constexpr float kAimDegrees = 3.0f;         // a bot fires only this close to its target
constexpr float kStandMetres = 0.2f;        // a bot fires only standing this close to its spot

enum class Player { Idle, Autopilot };

struct BotRace {
  std::string problem;  // why the race could not be played to its end
  std::vector<Entry> entries;
  std::vector<BotJournal::Snapshot> snapshots;
  std::vector<std::string> bots;
  Lines story;
  std::map<std::string, float> startingAimError;  // of each bot cannon at its first target, degrees
  std::vector<std::string> logProblems;           // warnings and errors
};

// Degrees each bot's cannon stands turned away from the first obstacle of its pass when the
// level begins, by the cannon's path.
std::map<std::string, float> StartingAimErrors() {
  std::map<std::string, float> errors;
  lb::World& world = lb::World::Current();
  std::vector<game::Stage*> stages;
  std::vector<game::BotInput*> bots;
  world.FindObjectsOfType(stages);
  world.FindObjectsOfType(bots, true);
  for (const game::Stage* stage : stages)
    for (const game::BotInput* bot : bots) {
      const auto* cannon = dynamic_cast<const game::CanonController*>(stage->GetCanon(bot->gameObject()));
      const game::Pass* pass = stage->GetPass(bot->gameObject());
      const game::Destructible* target = pass ? pass->FirstSolidDestructible() : nullptr;
      if (!cannon || !target) continue;
      const lb::Vec3 to = target->transform().position() - cannon->transform().position();
      errors[RaceJournal::PathOf(cannon->gameObject())] =
          lb::Vec3::Angle(cannon->transform().forward(), lb::Vec3{to.x, 0.0f, to.z});
    }
  return errors;
}

BotRace Play(Player player) {
  BotRace race;
  const lb::LogCapture log;
  {
    RaceSession session(kLevel, kSeed);
    BotJournal journal;
    race.problem = session.Open();
    if (!race.problem.empty()) return race;
    journal.Begin();
    race.startingAimError = StartingAimErrors();

    session.TapToStart();
    const auto frame = [&] {
      if (player == Player::Idle)
        session.IdleFrame();
      else
        session.Frame();
      journal.Observe();
    };
    while (!session.decided() && session.seconds() < kRaceSecondsBound) frame();
    if (!session.decided()) {
      race.problem = "the level was neither won nor lost after " + std::to_string(kRaceSecondsBound) +
                     " simulated seconds; the race got as far as:";
      for (const std::string& line : journal.Story()) race.problem += "\n  " + line;
    }
    const double end = session.seconds();
    while (session.seconds() < end + kAfterTheEndSeconds) frame();
    race.entries = journal.entries();
    race.snapshots = journal.snapshots();
    race.bots = journal.botNames();
    race.story = journal.Story();
  }
  for (const lb::LogEntry& entry : log.entries())
    if (entry.level != lb::LogLevel::Info) race.logProblems.push_back(entry.message);
  return race;
}

std::string ColourOf(const std::string& bot) { return bot.substr(0, bot.size() - std::string("Bot").size()); }

const Entry* FindEvent(const std::vector<Entry>& entries, const std::string& event) {
  for (const Entry& e : entries)
    if (e.kind == Kind::Event && e.subject == event) return &e;
  return nullptr;
}

int CountEvents(const std::vector<Entry>& entries, const std::string& prefix) {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
    return e.kind == Kind::Event && e.subject.rfind(prefix, 0) == 0;
  }));
}

std::vector<const Entry*> OfBot(const std::vector<Entry>& entries, const std::string& bot, Kind kind) {
  std::vector<const Entry*> selected;
  for (const Entry& e : entries)
    if (e.kind == kind && e.bot == bot) selected.push_back(&e);
  return selected;
}

// The bus events of one frame as a tree: each publication, what was published inside it one
// level deeper, then "end" where it returned.
Lines EventTree(const std::vector<Entry>& entries, std::int64_t frame) {
  Lines tree;
  for (const Entry& e : entries) {
    if (e.frame != frame || (e.kind != Kind::Event && e.kind != Kind::EventEnd)) continue;
    tree.push_back(std::string(static_cast<std::size_t>(2 * e.depth), ' ') +
                   (e.kind == Kind::Event ? e.subject : "end"));
  }
  return tree;
}

// Runs its race once for all of its cases; a race that cannot be played fails every case.
template <Player P>
class RaceAgainstTheBots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { race_ = Play(P); }
  static void TearDownTestSuite() { race_ = {}; }
  void SetUp() override {
    ASSERT_EQ(race_.problem, "");
    ASSERT_EQ(race_.bots, (Lines{"GreenBot", "PinkBot", "PurpleBot"}));
  }
  static const BotRace& race() { return race_; }
  static const std::vector<Entry>& entries() { return race_.entries; }
  // The whole race, for failure messages.
  static std::string Story() {
    std::string story;
    for (const std::string& line : race_.story) story += "\n  " + line;
    return story;
  }

 private:
  static inline BotRace race_;
};

using IdlePlayerRace = RaceAgainstTheBots<Player::Idle>;
using PlayerFirstRace = RaceAgainstTheBots<Player::Autopilot>;

// --- the player stands still: a bot wins ------------------------------------------------------

class BotWins : public IdlePlayerRace {
 protected:
  void SetUp() override {
    IdlePlayerRace::SetUp();
    win_ = FindEventStartingWith("OnBotWin ");
    ASSERT_NE(win_, nullptr) << "no bot won:" << Story();
  }
  static const Entry* FindEventStartingWith(const std::string& prefix) {
    for (const Entry& e : entries())
      if (e.kind == Kind::Event && e.subject.rfind(prefix, 0) == 0) return &e;
    return nullptr;
  }
  const Entry& win() const { return *win_; }
  std::string winner() const { return win_->subject.substr(std::string("OnBotWin ").size()); }

 private:
  const Entry* win_ = nullptr;
};

TEST_F(BotWins, TheFirstBotOntoTheLastStageWinsAndTheLevelFailsInsideThatOnePublication) {
  const std::string colour = ColourOf(winner());
  // Its portal's wall falls, the portal opens, its brain moves it on to the last stage, and the
  // referee decides the race, all before the bomb's contact handling returns.
  EXPECT_EQ(EventTree(entries(), win().frame), (Lines{
                                                   "OnDestructibleDestroyed Stage1/" + colour + "Portal/Wall",
                                                   "  OnPassDestroyed Stage1/" + colour + "Portal",
                                                   "    OnBotReachedEnd " + winner(),
                                                   "      OnBotWin " + winner(),
                                                   "      end",
                                                   "      OnFail",
                                                   "        OnEnd",
                                                   "        end",
                                                   "      end",
                                                   "    end",
                                                   "  end",
                                                   "end",
                                               }));
  bool movedOn = false;
  for (const Entry* stage : OfBot(entries(), winner(), Kind::Stage))
    if (stage->frame == win().frame) movedOn = stage->value == 2;
  EXPECT_TRUE(movedOn) << winner() << " was not put on the last stage in the frame of its win";

  for (const char* once : {"OnBotReachedEnd", "OnBotWin", "OnFail"}) EXPECT_EQ(CountEvents(entries(), once), 1) << once;
  for (const char* never : {"OnPlayerReachedEnd", "OnPlayerWin", "OnLevelEndEvent", "OnSuccess"})
    EXPECT_EQ(CountEvents(entries(), never), 0) << never;
  EXPECT_EQ(race().logProblems, Lines{});
  RecordProperty("winner", winner());
  RecordProperty("won_at_seconds", std::to_string(win().realTime));
}

TEST_F(BotWins, TheWinnerEndsWonAndEveryOtherBotFailedWithEveryBrainSwitchedOff) {
  // Once the bots have handled OnBotWin, and again when OnFail comes.
  for (const char* event : {"OnBotWin", "OnFail"}) {
    const auto snapshot = std::find_if(race().snapshots.begin(), race().snapshots.end(),
                                       [&](const BotJournal::Snapshot& s) { return s.event == event; });
    ASSERT_NE(snapshot, race().snapshots.end()) << event;
    EXPECT_EQ(snapshot->frame, win().frame) << event;
    ASSERT_EQ(snapshot->bots.size(), race().bots.size()) << event;
    for (const BotJournal::BotView& bot : snapshot->bots) {
      EXPECT_EQ(bot.state, bot.bot == winner() ? "BotWinState" : "BotFailedState") << event << ": " << bot.bot;
      EXPECT_FALSE(bot.brainEnabled) << event << ": " << bot.bot;
    }
  }
}

TEST_F(BotWins, EveryBotCollectsThenFiresOnlyStandingAtItsCannonAndAimedAtItsTarget) {
  for (const std::string& bot : race().bots) {
    bool collected = false;
    bool standing = false;
    int shots = 0;
    for (const Entry& e : entries()) {
      if (e.bot != bot) continue;
      switch (e.kind) {
        case Kind::Collect: collected = true; break;
        case Kind::State:
          standing = false;  // a new visit to the cannon begins with a walk to it
          break;
        case Kind::AtCannon:
          standing = true;
          EXPECT_LT(e.spot, kStandMetres) << bot << " took its stand at " << e.subject << " in frame " << e.frame;
          break;
        case Kind::Shot:
          ++shots;
          EXPECT_TRUE(collected) << bot << " fired before it had collected anything, frame " << e.frame;
          EXPECT_TRUE(standing) << bot << " fired without standing at " << e.subject << ", frame " << e.frame;
          EXPECT_LT(e.aim, kAimDegrees) << bot << " fired off target, frame " << e.frame;
          EXPECT_EQ(e.value, 1) << bot << ", frame " << e.frame;
          // The cannons start turned well away from their targets: every visit had to aim.
          EXPECT_GE(race().startingAimError.at(e.subject), 20.0f) << e.subject;
          break;
        default: break;
      }
    }
    EXPECT_GE(shots, 2) << bot << ": its bridge needs two hits";
  }
}

TEST_F(BotWins, EveryBotOpensItsBridgeMovesOnAtOnceAndCrossesItBeforeTheRaceIsDecided) {
  for (const std::string& bot : race().bots) {
    const std::string bridge = "Stage0/" + ColourOf(bot) + "Bridge";
    const Entry* opened = FindEvent(entries(), "OnPassDestroyed " + bridge);
    ASSERT_NE(opened, nullptr) << bridge << " never opened:" << Story();

    const auto stages = OfBot(entries(), bot, Kind::Stage);
    ASSERT_FALSE(stages.empty()) << bot << " never moved on";
    EXPECT_EQ(stages[0]->frame, opened->frame) << bot << " did not move on as its bridge opened";
    EXPECT_EQ(stages[0]->value, 1) << bot;
    // Stage by stage, and each move the moment a pass of its own colour opened.
    for (std::size_t i = 0; i < stages.size(); ++i) {
      EXPECT_EQ(stages[i]->value, static_cast<int>(i) + 1) << bot;
      bool ownPass = false;
      for (const Entry& e : entries())
        ownPass =
            ownPass || (e.kind == Kind::Event && e.frame == stages[i]->frame &&
                        e.subject.rfind("OnPassDestroyed Stage" + std::to_string(i) + "/" + ColourOf(bot), 0) == 0);
      EXPECT_TRUE(ownPass) << bot << " moved to stage " << stages[i]->value << " in frame " << stages[i]->frame;
    }

    const auto crossed = OfBot(entries(), bot, Kind::Crossed);
    ASSERT_EQ(crossed.size(), 1u) << bot << ":" << Story();
    EXPECT_EQ(crossed[0]->subject, bridge);
    EXPECT_GT(crossed[0]->frame, opened->frame);
    EXPECT_LT(crossed[0]->frame, win().frame) << bot << " had not crossed its bridge when the race was decided";
  }
}

TEST_F(BotWins, TheWinnerStillWalksIntoItsPortalAndArrivesOnTheLastStage) {
  for (const std::string& bot : race().bots) {
    const auto teleports = OfBot(entries(), bot, Kind::Teleport);
    if (bot != winner()) {
      EXPECT_TRUE(teleports.empty()) << bot << " was carried off although its portal stayed shut";
      continue;
    }
    ASSERT_EQ(teleports.size(), 1u) << bot << ":" << Story();
    EXPECT_EQ(teleports[0]->subject, "Stage2/" + ColourOf(bot) + "Arrival");
    EXPECT_TRUE(teleports[0]->flag) << "not at the teleport point";
    EXPECT_GT(teleports[0]->frame, win().frame);
  }
}

// After a bot's win the player still walks and fires. Here its own obstacles and the castle
// fall after the failure (as if its bombs had still flown): the level must stay failed.
TEST(LostRace, ThePlayersCastleFallingAfterABotsWinEndsNothingMore) {
  const lb::LogCapture log;
  RaceSession session(kLevel, kSeed);
  BotJournal journal;
  ASSERT_EQ(session.Open(), "");
  journal.Begin();
  session.TapToStart();
  while (!session.decided() && session.seconds() < kRaceSecondsBound) {
    session.IdleFrame();
    journal.Observe();
  }
  ASSERT_EQ(CountEvents(journal.entries(), "OnFail"), 1) << "no bot won";

  std::vector<game::Destructible*> obstacles;
  lb::World::Current().FindObjectsOfType(obstacles);
  for (game::Destructible* obstacle : obstacles) {
    const game::ColorType* colour = obstacle->GetComponent<game::ColorType>();
    if (colour && colour->Value() != game::ColorObj::Blue) continue;  // the player's own, and the castle
    while (!obstacle->Destroyed()) obstacle->DestructRadius(obstacle->transform().position(), 0.5f);
  }
  const double end = session.seconds();
  while (session.seconds() < end + 4.0) {
    session.IdleFrame();
    journal.Observe();
  }

  ASSERT_GE(CountEvents(journal.entries(), "OnLevelEndEvent"), 1) << "the castle did not end anything";
  EXPECT_EQ(CountEvents(journal.entries(), "OnSuccess"), 0);
  EXPECT_EQ(CountEvents(journal.entries(), "OnFail"), 1);
  EXPECT_EQ(CountEvents(journal.entries(), "OnEnd"), 1);
  const auto* success = lb::World::Current().FindObjectOfType<game::LumSuccessLevelView>(true);
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->gameObject().GetComponent<lb::CanvasGroup>()->alpha, 0.0f) << "the success view came up";
}

// --- the autopilot plays: the player gets there first ----------------------------------------

TEST_F(PlayerFirstRace, ThePlayersArrivalFailsEveryBotAtOnceAndNoFailureFollows) {
  const Entry* arrived = FindEvent(entries(), "OnPlayerReachedEnd");
  ASSERT_NE(arrived, nullptr) << "the player never reached the last stage:" << Story();
  EXPECT_EQ(EventTree(entries(), arrived->frame), (Lines{
                                                      "OnDestructibleDestroyed Stage1/BluePortal/Wall",
                                                      "  OnPassDestroyed Stage1/BluePortal",
                                                      "    OnPlayerReachedEnd",
                                                      "      OnPlayerWin",
                                                      "      end",
                                                      "    end",
                                                      "  end",
                                                      "end",
                                                  }));
  ASSERT_EQ(race().snapshots.size(), 1u);
  const BotJournal::Snapshot& lost = race().snapshots[0];
  EXPECT_EQ(lost.event, "OnPlayerWin");
  EXPECT_EQ(lost.frame, arrived->frame);
  ASSERT_EQ(lost.bots.size(), race().bots.size());
  for (const BotJournal::BotView& bot : lost.bots) {
    EXPECT_EQ(bot.state, "BotFailedState") << bot.bot;
    EXPECT_FALSE(bot.brainEnabled) << bot.bot;
  }

  // The level then ends with the castle, kAfterTheEndSeconds are played on, and no bot win or
  // failure ever comes.
  const Entry* success = FindEvent(entries(), "OnSuccess");
  ASSERT_NE(success, nullptr) << Story();
  EXPECT_GT(success->frame, arrived->frame);
  for (const char* never : {"OnBotWin", "OnFail"}) EXPECT_EQ(CountEvents(entries(), never), 0) << never;
  EXPECT_EQ(race().logProblems, Lines{});
  RecordProperty("player_won_at_seconds", std::to_string(arrived->realTime));
}

TEST_F(PlayerFirstRace, TheBotsWereRacingWhenThePlayerArrived) {
  const Entry* arrived = FindEvent(entries(), "OnPlayerReachedEnd");
  ASSERT_NE(arrived, nullptr) << Story();
  for (const std::string& bot : race().bots) {
    const auto shots = OfBot(entries(), bot, Kind::Shot);
    EXPECT_TRUE(!shots.empty() && shots[0]->frame < arrived->frame) << bot << " had not fired yet";
  }
}

// --- what the bots' work allocates ------------------------------------------------------------

// The bots race a standing player on the full level. Once every bot has fired, before every frame
// the bots' per-frame work is done once more on the scene as it stands, counted: the brain's
// decision (on the frames the brain decides; a switch it makes, with the new state's scans and
// walk, then leaves the frame's own decision nothing to do), the controller's arrival test and
// animation, and the scans. Each repeats what the frame itself does and changes nothing else.
TEST(FourRacerFrames, TheBotsPerFrameWorkAllocatesNothingOnceWarmedUp) {
  RaceSession session(kLevel, kSeed);
  BotJournal journal;
  ASSERT_EQ(session.Open(), "");
  journal.Begin();
  std::vector<game::BotInput*> found;
  lb::World::Current().FindObjectsOfType(found, true);
  std::vector<lb::Ref<game::BotInput>> bots(found.begin(), found.end());
  ASSERT_EQ(bots.size(), 3u);
  session.TapToStart();

  const auto everyBotFired = [&] {
    for (const lb::Ref<game::BotInput>& bot : bots)
      if (OfBot(journal.entries(), bot->gameObject().name(), Kind::Shot).empty()) return false;
    return true;
  };
  while (!everyBotFired() && session.seconds() < kRaceSecondsBound) {
    session.IdleFrame();
    journal.Observe();
  }
  ASSERT_TRUE(everyBotFired()) << "the bots never got going";

  struct Path {
    const char* name;
    std::size_t allocations = 0;
    int samples = 0;
  };
  Path decisions{"decisions"}, switches{"decisions that switched state"}, legs{"controller"}, scans{"scans"};
  while (!session.decided() && session.seconds() < kRaceSecondsBound) {
    // Queries first build the colliders that came alive since the last step (balls laid from
    // their pools): the pools' activation, paid here in advance, not the bots' work.
    lb::Physics::SyncTransforms();
    for (const lb::Ref<game::BotInput>& ref : bots) {
      game::BotInput& bot = *ref;
      if (!bot.enabled()) continue;
      if (lb::World::Current().time().frameCount() % bot.interval == 0) {
        const game::BotState* before = bot.StateMachine().current();
        const std::size_t made = lb::testing::CountAllocations([&] { bot.Update(); });
        Path& path = bot.StateMachine().current() == before ? decisions : switches;
        path.allocations += made;
        ++path.samples;
      }
      if (game::NavmeshController* controller = bot.Controller()) {
        legs.allocations += lb::testing::CountAllocations([&] { controller->Update(); });
        ++legs.samples;
      }
      scans.allocations += lb::testing::CountAllocations([&] {
        (void)bot.ScanCol(bot.BombLayer());
        (void)bot.ScanFor<game::CollectableBomb>(bot.BombLayer());
        (void)bot.ScanForClosest<game::CollectableBomb>(bot.BombLayer());
        (void)bot.ScanForClosestOrdered<game::CollectableBomb>(bot.BombLayer());
      });
      ++scans.samples;
    }
    session.IdleFrame();
    journal.Observe();
  }
  ASSERT_TRUE(session.decided()) << "the race did not end";

  for (const Path* path : {&decisions, &switches, &legs, &scans}) {
    EXPECT_EQ(path->allocations, 0u) << path->name << " over " << path->samples << " samples";
    EXPECT_GE(path->samples, 10) << path->name << " was hardly exercised";
  }
}

}  // namespace
}  // namespace lb::testing
