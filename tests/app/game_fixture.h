#pragma once

#include <functional>
#include <string>

#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "engine_fixture.h"
#include "headless_fixture.h"

namespace lb {
class ScriptedInputSource;
}

namespace lb::testing {

// The game as `lanebreaker --headless` plays the shipped content: each case starts the game
// afresh (world, bus, singletons, the program's own component registration) with its
// preferences and analytics in a scratch folder, and plays whole levels in a headless host.
class ShippedGameTest : public EngineTest {
 protected:
  // Makes what runs before each race frame, once the host and so its scripted pointer exist.
  using RaceInput = std::function<std::function<void()>(ScriptedInputSource&)>;
  struct HeadlessRun {
    bool booted = false;
    int code = -1;  // the host's exit code
    std::string out;
    std::string err;
  };

  void SetUp() override;
  void TearDown() override;

  // Boots the game on start.level and plays it to the host's end; atEnd reads the world while
  // the level is still loaded.
  HeadlessRun PlayHeadless(const game::GameStartOptions& start, game::HeadlessOptions options,
                           const RaceInput& raceInput, const std::function<void()>& atEnd = {});

  ScratchFolder data_{"shipped-game"};
};

}  // namespace lb::testing
