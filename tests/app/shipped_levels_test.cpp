#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "game_fixture.h"
#include "headless_fixture.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerInput.h"
#include "race/Destructible.h"
#include "race/SafetyNet.h"
#include "race/StageCanonballSpawner.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

using lb::testing::Lines;

// A seed with which every shipped level plays out as a race should: both bots and player can win.
constexpr std::uint32_t kSeed = 1;
// Simulated seconds a race may take before the level counts as broken.
constexpr double kRaceBoundSeconds = 300;
// A seed on which the autopilot wins the race on Level0 and Level1.
constexpr std::uint32_t kCarryAlongSeed = 3;

// RandomStick: a finger that tilts the stick a random way every half second (fixed seed).
enum class Player { Idle, Autopilot, RandomStick };

// The finger on the stick of someone who has not learnt the game yet.
class RandomStick {
 public:
  explicit RandomStick(lb::ScriptedInputSource& input)
      : finger_(input, lb::Vec2{static_cast<float>(lb::Screen::width()) * 0.5f,
                                static_cast<float>(lb::Screen::height()) * 0.12f}) {}

  void Step() {
    const PlayerInput* player = lb::World::Current().FindObjectOfType<PlayerInput>();
    const lb::Joystick* stick = player ? player->joystick.get() : nullptr;
    if (!stick) return;
    if (framesLeft_-- <= 0) {
      framesLeft_ = kFramesPerTilt;
      std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
      tilt_ = lb::Vec2{axis(random_), axis(random_)};
    }
    finger_.Push(*stick, tilt_);
  }

 private:
  static constexpr int kFramesPerTilt = 30;
  StickFinger finger_;
  std::mt19937 random_{20251226};
  lb::Vec2 tilt_{};
  int framesLeft_ = 0;
};

struct RaceCase {
  const char* name;
  int level;
  Player player;
  const char* outcome;  // success or fail
  bool botWins;         // otherwise the player does
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

struct Result {
  std::string outcome;
  std::string winner;
  double seconds = 0;
};

// Hit counts at the top of their range: nothing falls, so a race runs into its time limit.
void MakeObstaclesUnbreakable() {
  std::vector<Destructible*> obstacles;
  lb::World::Current().FindObjectsOfType(obstacles);
  for (Destructible* obstacle : obstacles)
    obstacle->amountCanonballsToDestroyThisObject = std::numeric_limits<std::int32_t>::max();
}

class ShippedLevels : public lb::testing::ShippedGameTest {
 protected:
  // What `lanebreaker --headless --level N --seed S [--autopilot]` does; the level's result line.
  // `beforeRaceFrame` runs before each race frame, ahead of the player.
  std::optional<Result> Play(int level, Player player, double maxSeconds = kRaceBoundSeconds,
                             const std::function<void()>& beforeRaceFrame = {}) {
    GameStartOptions start;
    start.seed = seed_;
    start.level = level;
    HeadlessOptions options;
    options.maxSeconds = maxSeconds;
    const HeadlessRun run =
        PlayHeadless(start, std::move(options), [&](lb::ScriptedInputSource& input) -> std::function<void()> {
          std::shared_ptr<Autopilot> pilot = player == Player::Autopilot ? std::make_shared<Autopilot>(input) : nullptr;
          std::shared_ptr<RandomStick> random =
              player == Player::RandomStick ? std::make_shared<RandomStick>(input) : nullptr;
          return [&beforeRaceFrame, pilot, random] {
            if (beforeRaceFrame) beforeRaceFrame();
            if (pilot) pilot->Step();
            if (random) random->Step();
          };
        });
    if (!run.booted) return std::nullopt;
    EXPECT_EQ(run.code, HeadlessHost::kPlayed) << run.err;
    static const std::regex format(R"(result: (\w+) level=\d+ shown=\d+ time=(\d+\.\d\d) winner=(\w+))");
    const std::vector<std::string> lines = Lines(run.out);
    std::smatch m;
    if (lines.empty() || !std::regex_match(lines.back(), m, format)) {
      ADD_FAILURE() << "no result line in:\n" << run.out;
      return std::nullopt;
    }
    return Result{m[1], m[3], std::stod(m[2])};
  }

  std::uint32_t seed_ = kSeed;
};

class ShippedLevelTest : public ShippedLevels, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(ShippedLevelTest, RaceEndsWithTheExpectedWinnerInTime) {
  const RaceCase& c = GetParam();
  lb::LogCapture log;
  const std::optional<Result> result = Play(c.level, c.player);
  ASSERT_TRUE(result);
  EXPECT_FALSE(log.Contains(lb::LogLevel::Warning, "SafetyNet")) << "nobody falls off in a race played as meant";
  EXPECT_EQ(result->outcome, c.outcome) << "after " << result->seconds << " s, winner " << result->winner;
  if (c.botWins) {
    EXPECT_TRUE(result->winner == "Green" || result->winner == "Pink" || result->winner == "Purple") << result->winner;
  } else {
    EXPECT_EQ(result->winner, "player");
  }
  EXPECT_LT(result->seconds, kRaceBoundSeconds);
}

// Without input the bots must get through every level on their own; a player who plays wins the
// first one.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest,
                         ::testing::Values(RaceCase{"Level0BotsWinAnIdleRace", 0, Player::Idle, "fail", true},
                                           RaceCase{"Level1BotsWinAnIdleRace", 1, Player::Idle, "fail", true},
                                           RaceCase{"Level2BotsWinAnIdleRace", 2, Player::Idle, "fail", true},
                                           RaceCase{"Level3BotsWinAnIdleRace", 3, Player::Idle, "fail", true},
                                           RaceCase{"Level4BotsWinAnIdleRace", 4, Player::Idle, "fail", true},
                                           RaceCase{"Level5BotsWinAnIdleRace", 5, Player::Idle, "fail", true},
                                           RaceCase{"Level0AutopilotWins", 0, Player::Autopilot, "success", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Hit counts at the top of their range leave the autopilot's arithmetic sound: it goes on
// collecting and firing until the level times out.
TEST_F(ShippedLevelTest, AutopilotPlaysOnWhenWallsNeedTheLargestHitCount) {
  const std::optional<Result> result = Play(2, Player::Autopilot, 20, MakeObstaclesUnbreakable);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, "timeout");
  EXPECT_EQ(result->winner, "none");
}

// The castle's stage lays only the player's colour, so it never runs short by itself: here every
// ball it lays is taken away at once, and the autopilot brings what the castle takes from the
// stage before.
void EmptyTheLastStagesSpawners() {
  const StageManager* stages = lb::World::Current().FindObjectOfType<StageManager>();
  const Stage* lastStage = stages && !stages->Stages().empty() ? stages->Stages().back().get() : nullptr;
  if (!lastStage) return;
  const lb::Transform& last = lastStage->transform();
  std::vector<StageCanonballSpawner*> spawners;
  lb::World::Current().FindObjectsOfType(spawners);
  for (StageCanonballSpawner* spawner : spawners) {
    if (spawner->transform().parent() != &last) continue;
    const std::vector<lb::Ref<lb::GameObject>> lying = spawner->SpawnedCanonballs();  // taking one edits the list
    for (const lb::Ref<lb::GameObject>& ball : lying)
      if (lb::GameObject* live = ball.get()) live->SetActive(false);
  }
}

class CarryAlongTest : public ShippedLevels, public ::testing::WithParamInterface<int> {};

TEST_P(CarryAlongTest, AutopilotBringsBallsAlongWhenTheCastleStageHasNone) {
  seed_ = kCarryAlongSeed;
  const std::optional<Result> result =
      Play(GetParam(), Player::Autopilot, kRaceBoundSeconds, EmptyTheLastStagesSpawners);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, "success") << "after " << result->seconds << " s";
  EXPECT_EQ(result->winner, "player");
}

// The castle reached over a bridge, and through a portal.
INSTANTIATE_TEST_SUITE_P(Levels, CarryAlongTest, ::testing::Values(0, 1),
                         [](const auto& caseInfo) { return "Level" + std::to_string(caseInfo.param); });

// --- Falling off the track ---------------------------------------------------------------------

constexpr float kBelowTrack = -0.25f;      // m: the tops of the shipped levels' lanes and fields are at 0
constexpr int kSecond = 60;                // frames
constexpr int kBackWalking = 5 * kSecond;  // for a bot put back: its brain decides every 10 frames

// The longest spell, in frames, for which any racer stayed below the track.
class FallWatch {
 public:
  void Frame() {
    std::vector<SafetyNet*> racers;
    lb::World::Current().FindObjectsOfType(racers);
    for (const SafetyNet* racer : racers) {
      int& spell = spells_[racer->gameObject().name()];
      spell = racer->transform().position().y < kBelowTrack ? spell + 1 : 0;
      longest_ = std::max(longest_, spell);
    }
  }
  int longest() const { return longest_; }

 private:
  std::map<std::string, int> spells_;
  int longest_ = 0;
};

struct FallCase {
  const char* name;
  int level;
  bool raceGoesOnPastStage1;  // a bot can be pushed off on stage 1 before the race is decided
};

void PrintTo(const FallCase& c, std::ostream* out) { *out << c.name; }

class FallingOffTest : public ShippedLevels, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallingOffTest, ARandomStickNeverLeavesThePlayerBelowTheTrackForASecond) {
  lb::LogCapture log;
  FallWatch watch;
  const std::optional<Result> result = Play(GetParam().level, Player::RandomStick, 60, [&] {
    MakeObstaclesUnbreakable();  // the race lasts the whole minute
    watch.Frame();
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, "timeout");
  EXPECT_LT(watch.longest(), kSecond);
  EXPECT_EQ(log.Count(lb::LogLevel::Warning, "racer Player (Blue)"), 0u) << "curbs bound every edge";
}

// A bot shoved far off its lane and below it, once on the first stage and once beyond its first
// bridge: at once back where its stage starts, and soon walking the mesh again.
TEST_P(FallingOffTest, ABotPushedOffItsLaneIsBackAtItsStageStartAndWalksAgain) {
  const FallCase& c = GetParam();
  lb::LogCapture log;
  FallWatch watch;
  int frame = 0;
  struct Push {
    lb::Ref<BotInputBase> bot;
    std::string name;
    lb::Vec3 start;
    int stage = -1;
    int frame = 0;
    bool checked = false;  // back at the start
    bool walking = false;  // on the mesh and away from the start since
  };
  std::vector<Push> pushes;
  const auto shove = [&](BotInputBase& bot, const StageManager& stages) {
    pushes.push_back({&bot, bot.gameObject().name(), stages.BotStageStart(bot), stages.BotStageIndex(bot), frame});
    const lb::Vec3 at = bot.transform().position();
    bot.transform().set_position(lb::Vec3{at.x + 30, -3.5f, at.z});
  };
  const std::optional<Result> result = Play(c.level, Player::Idle, kRaceBoundSeconds, [&] {
    watch.Frame();
    ++frame;
    // Found, not asked for: asking would make one before the level has loaded.
    const StageManager* stages = lb::World::Current().FindObjectOfType<StageManager>();
    if (!stages) return;
    for (Push& push : pushes) {
      BotInputBase* bot = push.bot.get();
      if (!bot) continue;
      const lb::Vec3 now = bot->transform().position();
      if (!push.checked) {
        push.checked = true;
        EXPECT_LT(lb::Vec3::Distance(now, push.start), 0.3f) << push.name << " on stage " << push.stage;
      }
      if (frame - push.frame <= kBackWalking && bot->StandsOnGround() && lb::Vec3::Distance(now, push.start) > 1)
        push.walking = true;
    }
    std::vector<BotInputBase*> bots;
    lb::World::Current().FindObjectsOfType(bots);
    for (BotInputBase* bot : bots) {
      const bool firstPush = pushes.empty() && frame == 5 * kSecond && bot->gameObject().name() == "BotGreen";
      const bool onStage1 = pushes.size() == 1 && stages->BotStageIndex(*bot) == 1 && bot->StandsOnGround() &&
                            bot->transform().position().z > stages->BotStageStart(*bot).z + 3;
      if (firstPush || onStage1) shove(*bot, *stages);
    }
  });
  ASSERT_TRUE(result);
  ASSERT_EQ(pushes.size(), c.raceGoesOnPastStage1 ? 2u : 1u);
  EXPECT_EQ(pushes.back().stage, c.raceGoesOnPastStage1 ? 1 : 0);
  for (const Push& push : pushes) {
    EXPECT_TRUE(push.checked);
    EXPECT_TRUE(push.walking) << push.name << " stays where it was put back";
    const std::string named = "racer " + push.name + " (";
    EXPECT_TRUE(log.Contains(lb::LogLevel::Warning, named)) << named;
  }
  EXPECT_LT(watch.longest(), kSecond);
}

INSTANTIATE_TEST_SUITE_P(Levels, FallingOffTest,
                         ::testing::Values(FallCase{"Level0", 0, false}, FallCase{"Level1", 1, true},
                                           FallCase{"Level2", 2, true}, FallCase{"Level3", 3, true},
                                           FallCase{"Level4", 4, true}, FallCase{"Level5", 5, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

}  // namespace lb::game
