/*
 * Builds a throwaway content folder around one level file and plays the game over it, frame by
 * frame, inside the test process. LevelContent lays the folder out on disk; RaceSession owns one,
 * points the engine's process-wide services at it and steps the current world. Callers run Open
 * first, then TapToStart, then Frame repeatedly, and simulated time advances through IdleFrame
 * alone. Because those services are shared by the process, two sessions must not be alive
 * together.
 */
#include "RaceLevel.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "EngineReset.h"
#include "app/GameComponents.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace lb::testing {
namespace {

namespace fs = std::filesystem;

// This file sits in tests/support of the source tree.
fs::path SourceTree() { return fs::absolute(fs::path(__FILE__)).parent_path().parent_path().parent_path(); }

constexpr int kLoadFrames = 300;  // a background load takes a frame or two; this is plenty

}  // namespace

// --- LevelContent ------------------------------------------------------------------------------

LevelContent::LevelContent(std::string_view levelFile, LevelSource from) {
  // The process id keeps test processes that run side by side apart, and this counter keeps the
  // folders of one process apart: process 4242 gets names ending in 4242-0, then 4242-1.
  static std::atomic<int> made{0};
  const fs::path source = SourceTree();
  root_ =
      fs::temp_directory_path() / ("lanebreaker-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  // Process ids are reused, so an aborted run may have left this folder behind, and copy_file
  // fails when its target exists.
  fs::remove_all(root_);
  fs::create_directories(root_ / "scenes");
  // Copies: content may not reach outside its root through a link.
  fs::copy(source / "assets" / "Resources", root_ / "Resources", fs::copy_options::recursive);
  fs::copy_file(source / "assets" / "scenes" / "Boot.json", root_ / "scenes" / "Boot.json");
  // A level's number is the end of its scene's name: the level is the catalogue's level 0.
  const fs::path levels = from == LevelSource::Shipped ? source / "assets" : source / "tests" / "scenarios" / "levels";
  fs::copy_file(levels / std::string(levelFile), root_ / "scenes" / "Level0.json");

  // The game's own layers, so the level means what it means in the game.
  std::ifstream gameBuild(source / "assets" / "build.json");
  nlohmann::json build = nlohmann::json::parse(gameBuild);
  // Only the scene list changes. Boot has to stay first, because Open loads scene index 0.
  build["scenes"] = {"scenes/Boot.json", "scenes/Level0.json"};
  std::ofstream(root_ / "build.json") << build.dump(2) << '\n';
}

LevelContent::~LevelContent() {
  // The overload with an error code does not throw on a failed removal, which a destructor must
  // not do.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// --- RaceSession -------------------------------------------------------------------------------

RaceSession::RaceSession(std::string_view levelFile, std::uint32_t seed, LevelSource from)
    : content_(levelFile, from), seed_(seed) {
  // The reset has to precede the setup: the world owns the input source installed below, so
  // resetting later would leave input_ dangling.
  lb::testing::ResetEngineForTests();
  lb::Log::SetConsoleEnabled(false);
  game::RegisterGameComponents(lb::ComponentRegistry::Current());
  lb::Resources::Current().SetContentRoot(content_.root());
  lb::DataFolder::Set(content_.dataFolder());
  lb::Screen::SetSize(lb::Screen::kDefaultWidth, lb::Screen::kDefaultHeight);
  input_ = &lb::Input::InstallSource<lb::ScriptedInputSource>();
  autopilot_ = std::make_unique<game::Autopilot>(*input_);
}

RaceSession::~RaceSession() {
  // The autopilot was built on the world's input source, so it goes before the reset ends that
  // world. The content folder is deleted after this body, when the data folder no longer points
  // into it.
  autopilot_.reset();
  lb::testing::ResetEngineForTests();
  lb::DataFolder::Reset();
  lb::Log::SetConsoleEnabled(true);
}

std::string RaceSession::Open() {
  bool loaded = false;
  // Subscribed before the load starts, so an announcement made during the very first frame is not
  // missed.
  lb::Disposable listening = game::KelMessageBus::OnEvent<game::LumLevelEvents::OnLoad>().Subscribe(
      [&loaded](const game::LumLevelEvents::OnLoad&) { loaded = true; });
  lb::Random::InitState(seed_);
  if (auto boot = lb::SceneManager::Current().LoadScene(0); !boot)
    return "the start scene does not load: " + boot.error();
  // Ends after the frame in which the level announces itself; the limit is 300 / 60 = 5 simulated
  // seconds.
  for (int frame = 0; frame < kLoadFrames && !loaded; ++frame) IdleFrame();
  listening.Dispose();
  if (!loaded) return "the level did not load within " + std::to_string(kLoadFrames) + " frames";
  return {};
}

void RaceSession::TapToStart() {
  input_->TapPointer({static_cast<float>(lb::Screen::width()) * 0.5f, static_cast<float>(lb::Screen::height()) * 0.5f});
  IdleFrame();
}

void RaceSession::Frame() {
  // The autopilot acts before the world steps, so its pointer changes are in place for this frame.
  autopilot_->Step();
  IdleFrame();
}

void RaceSession::IdleFrame() { lb::World::Current().Step(kFrameSeconds); }

double RaceSession::seconds() const { return lb::World::Current().time().unscaledTimeAsDouble(); }

}  // namespace lb::testing
