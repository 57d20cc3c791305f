#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "GameWorld.h"
#include "HeadlessTest.h"
#include "app/Autopilot.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "race/Destructible.h"

namespace {

// A seed with which every shipped level plays out as a race should: both bots and player can win.
constexpr std::uint32_t kSeed = 1;
// Simulated seconds a race may take before the level counts as broken.
constexpr double kRaceBoundSeconds = 120;

enum class Player { Idle, Autopilot };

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

class ShippedLevelTest : public lb::testing::EngineTest, public ::testing::WithParamInterface<RaceCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lb::Log::SetConsoleEnabled(false);
    StartFreshGame(data_.path());
    lb::Resources::Current().SetContentRoot(std::filesystem::path(LB_SOURCE_DIR) / "assets");
  }
  void TearDown() override {
    EngineTest::TearDown();
    EndGame();
    lb::Log::SetConsoleEnabled(true);
  }

  // What `lanebreaker --headless --level N --seed S [--autopilot]` does; the level's result line.
  // `beforeRaceFrame` runs before each race frame, ahead of the player.
  std::optional<Result> Play(int level, Player player, double maxSeconds = kRaceBoundSeconds,
                             const std::function<void()>& beforeRaceFrame = {}) {
    GameStartOptions start;
    start.seed = kSeed;
    start.level = level;
    auto boot = StartGame(start);
    EXPECT_TRUE(boot) << (boot ? "" : boot.error());
    if (!boot) return std::nullopt;
    HeadlessOptions options;
    options.maxSeconds = maxSeconds;
    std::ostringstream out;
    std::ostringstream err;
    int code = -1;
    {
      HeadlessHost host(std::move(options), out, err);
      std::optional<Autopilot> pilot;
      if (player == Player::Autopilot) pilot.emplace(host.input());
      host.SetRaceInput([&] {
        if (beforeRaceFrame) beforeRaceFrame();
        if (pilot) pilot->Step();
      });
      code = host.Run();
    }
    lb::World::Current().Quit();
    EXPECT_EQ(code, HeadlessHost::kPlayed) << err.str();
    static const std::regex format(R"(result: (\w+) level=\d+ shown=\d+ time=(\d+\.\d\d) winner=(\w+))");
    const std::vector<std::string> lines = Lines(out.str());
    std::smatch m;
    if (lines.empty() || !std::regex_match(lines.back(), m, format)) {
      ADD_FAILURE() << "no result line in:\n" << out.str();
      return std::nullopt;
    }
    return Result{m[1], m[3], std::stod(m[2])};
  }

  ScratchFolder data_{"shipped-levels"};
};

TEST_P(ShippedLevelTest, RaceEndsWithTheExpectedWinnerInTime) {
  const RaceCase& c = GetParam();
  const std::optional<Result> result = Play(c.level, c.player);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, c.outcome) << "after " << result->seconds << " s, winner " << result->winner;
  if (c.botWins) {
    EXPECT_TRUE(result->winner == "Green" || result->winner == "Pink" || result->winner == "Purple")
        << result->winner;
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
                                           RaceCase{"Level0AutopilotWins", 0, Player::Autopilot, "success", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hit counts at the top of their range leave the autopilot's arithmetic sound: it goes on
// collecting and firing until the level times out.
TEST_F(ShippedLevelTest, AutopilotPlaysOnWhenWallsNeedTheLargestHitCount) {
  const auto largestHitCounts = [] {
    std::vector<Destructible*> obstacles;
    lb::World::Current().FindObjectsOfType(obstacles);
    for (Destructible* obstacle : obstacles)
      obstacle->amountCanonballsToDestroyThisObject = std::numeric_limits<std::int32_t>::max();
  };
  const std::optional<Result> result = Play(2, Player::Autopilot, 20, largestHitCounts);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, "timeout");
  EXPECT_EQ(result->winner, "none");
}

}  // namespace
