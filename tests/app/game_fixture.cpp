/*
 * Plays shipped levels in a headless host: SetUp starts a fresh game over the scratch folder,
 * PlayHeadless boots it, runs the host and collects its output, and TearDown ends the game and
 * turns the console log on again.
 */
#include "game_fixture.h"

#include <sstream>
#include <utility>

#include "GameWorld.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace lb::testing {

void ShippedGameTest::SetUp() {
  Log::SetConsoleEnabled(false);
  StartFreshGame(data_.path());
  Resources::Current().SetContentRoot(std::filesystem::path(LB_SOURCE_DIR) / "assets");
}

void ShippedGameTest::TearDown() {
  EndGame();
  Log::SetConsoleEnabled(true);
}

ShippedGameTest::HeadlessRun ShippedGameTest::PlayHeadless(const game::GameStartOptions& start,
                                                           game::HeadlessOptions options, const RaceInput& raceInput,
                                                           const std::function<void()>& atEnd) {
  HeadlessRun run;
  auto boot = game::StartGame(start);
  EXPECT_TRUE(boot) << (boot ? "" : boot.error());
  // A failed boot is recorded as a test failure and leaves booted false and code -1, so no host is
  // built.
  if (!boot) return run;
  run.booted = true;
  std::ostringstream out;
  // Both streams are declared outside the block so that they outlive the host writing to them.
  std::ostringstream err;
  {
    game::HeadlessHost host(std::move(options), out, err);
    if (raceInput) host.SetRaceInput(raceInput(host.input()));
    run.code = host.Run();
    if (atEnd) atEnd();
    // Whatever drives the input goes while the host it steers is still there.
    host.SetRaceInput(nullptr);
  }
  World::Current().Quit();
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace lb::testing
