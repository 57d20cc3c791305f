#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/Autopilot.h"
#include "platform/rx/Disposable.h"

namespace lb {
class ScriptedInputSource;
}

namespace lb::testing {

// Where a run's level file comes from: tests/scenarios/levels, or the game's assets folder (a
// path as the build list gives it, "scenes/Level2.json").
enum class LevelSource { TestLevels, Shipped };

// A content root made for one run: the game's own Resources and start scene, with one level file
// as the only level of its build list. Removed with everything written into it when it goes.
class LevelContent {
 public:
  explicit LevelContent(std::string_view levelFile, LevelSource from = LevelSource::TestLevels);
  ~LevelContent();
  LevelContent(const LevelContent&) = delete;
  LevelContent& operator=(const LevelContent&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Preferences and analytics of the run.
  std::filesystem::path dataFolder() const { return root_ / "data"; }

 private:
  std::filesystem::path root_;
};

// The game as the headless host runs it, over a fresh current world: the game's components, a
// fixed seed, frames of exactly 1/60 s of simulated time, and a scripted pointer that taps the
// start view and then belongs to the autopilot.
class RaceSession {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  RaceSession(std::string_view levelFile, std::uint32_t seed, LevelSource from = LevelSource::TestLevels);
  ~RaceSession();
  RaceSession(const RaceSession&) = delete;
  RaceSession& operator=(const RaceSession&) = delete;

  // Loads the start scene, whose level flow then loads the level; runs frames until the level
  // has announced its load. Empty on success, else what went wrong.
  std::string Open();
  // Taps the screen as a person does on the start view, and runs that frame.
  void TapToStart();
  // One frame with the autopilot at the stick.
  void Frame();
  // One frame without touching the stick.
  void IdleFrame();

  lb::ScriptedInputSource& input() { return *input_; }
  game::Autopilot& autopilot() { return *autopilot_; }
  // Real (unscaled) seconds the run has simulated.
  double seconds() const;
  // The level has succeeded or failed.
  bool decided() const { return autopilot_->decided(); }

 private:
  LevelContent content_;
  std::uint32_t seed_;
  lb::ScriptedInputSource* input_ = nullptr;    // owned by the world's input system
  std::unique_ptr<game::Autopilot> autopilot_;  // also tells when the level is decided
};

}  // namespace lb::testing
