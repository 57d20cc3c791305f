#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "ShippedBuild.h"
#include "headless_fixture.h"

namespace lb::game {

namespace {

using lb::testing::Lines;
using lb::testing::ProgramOutcome;
using lb::testing::RunProgram;
using lb::testing::ScratchFolder;
using lb::testing::ShippedAssets;
using lb::testing::ShippedLevelNumbers;

struct PlayedLevel {
  std::int32_t level = 0;
  std::int64_t shown = 0;
  std::string outcome;
  std::string winner;
};

// The autopilot plays every shipped level twice over from a fresh start. It loses some races by
// design; the end view's Next leads on after a loss as after a win, so each level is played once a
// round whatever its outcome, the number shown counts every level played, and the progress stored
// at the end is the last level played: only Next advances it, and the run stops at the end view.
TEST(Playthrough, AutopilotPlaysEveryShippedLevelTwiceOverInBuildOrder) {
  const std::vector<std::int32_t> levels = ShippedLevelNumbers();
  ASSERT_FALSE(levels.empty());
  const int count = static_cast<int>(levels.size());
  ScratchFolder scratch("playthrough");
  const ProgramOutcome run =
      RunProgram(scratch, "--headless --autopilot --levels " + std::to_string(2 * count) + " --assets '" +
                              ShippedAssets().string() + "' --data-dir '" + scratch.path().string() + "'");
  ASSERT_EQ(run.code, 0) << run.err;

  static const std::regex resultLine(R"(result: (\w+) level=(\d+) shown=(\d+) time=\S+ winner=(\w+))");
  std::vector<PlayedLevel> played;
  for (const std::string& line : Lines(run.out)) {
    std::smatch m;
    if (std::regex_match(line, m, resultLine))
      played.push_back({std::stoi(m[2]), std::stoll(m[3]), m[1].str(), m[4].str()});
  }
  ASSERT_EQ(played.size(), static_cast<std::size_t>(2 * count)) << run.out;
  for (int i = 0; i < 2 * count; ++i) {
    const PlayedLevel& level = played[static_cast<std::size_t>(i)];
    SCOPED_TRACE(::testing::Message() << "level played " << i + 1);
    EXPECT_EQ(level.level, levels[static_cast<std::size_t>(i % count)]);
    EXPECT_EQ(level.shown, i + 1);
    if (level.outcome == "success") {
      EXPECT_EQ(level.winner, "player");
    } else {
      EXPECT_EQ(level.outcome, "fail");
      EXPECT_TRUE(level.winner == "Green" || level.winner == "Pink" || level.winner == "Purple") << level.winner;
    }
  }
  EXPECT_EQ(scratch.StoredLevelInfo(), "{\"CurrentLevelIndex\":" + std::to_string(levels.back()) +
                                           ",\"FakeLevelIndex\":" + std::to_string(2 * count - 1) + "}");
}

}  // namespace

}  // namespace lb::game
