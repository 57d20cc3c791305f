#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "app/Autopilot.h"
#include "app/ContentCheck.h"
#include "app/GameComponents.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "app/WindowHost.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefsService.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace {

// Reads everything the game would load, without running it, and lists each problem found.
int RunContentCheck() {
  const lb::Problems problems = CheckContent();
  if (problems.empty()) {
    std::cout << "content ok: " << lb::SceneManager::Current().sceneCountInBuildSettings() << " scenes\n";
    return 0;
  }
  for (const std::string& line : problems.lines()) std::cout << line << '\n';
  std::cout << problems.size() << " problem(s)\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Lanebreaker: a lane-racing game of cannons, walls and rivals"};
  app.set_version_flag("--version", std::string(LB_VERSION));
  std::string assets;
  std::string dataDir;
  bool check = false;
  app.add_option("--assets", assets, "Content root (build list, scenes, Resources)")->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", dataDir, "Folder for preferences, analytics and logs");
  CLI::Option* checkFlag =
      app.add_flag("--check", check, "Load every scene of the build list and report every problem; exit 1 if any");
  GameStartOptions start;
  std::uint32_t seed = 0;
  std::int32_t level = 0;
  CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the game's random numbers");
  CLI::Option* levelOption =
      app.add_option("--level", level, "Start at this level instead of the stored one; the stored progress stays")
          ->check(CLI::NonNegativeNumber);

  bool headless = false;
  bool idle = false;
  bool autopilot = false;
  HeadlessOptions headlessOptions;
  CLI::Option* headlessFlag =
      app.add_flag("--headless", headless,
                   "Play without a window on a simulated clock: race events and results on stdout")
          ->excludes(checkFlag);
  app.add_option("--levels", headlessOptions.levels, "Headless: levels to play in a row (default 1)")
      ->check(CLI::PositiveNumber)
      ->needs(headlessFlag);
  app.add_option("--max-seconds", headlessOptions.maxSeconds,
                 "Headless: simulated seconds a level may last before it counts as a timeout (default 600)")
      ->check(CLI::PositiveNumber)
      ->needs(headlessFlag);
  CLI::Option* idleFlag =
      app.add_flag("--idle", idle, "Headless: no input at all during the race")->needs(headlessFlag);
  app.add_flag("--autopilot", autopilot, "Headless: a scripted player plays through the on-screen joystick")
      ->needs(headlessFlag)
      ->excludes(idleFlag);
  WindowHostOptions window;
  std::string screenshot;
  app.add_flag("--fullscreen", window.fullscreen, "Start fullscreen (F11 toggles)");
  app.add_option("--max-fps", window.maxFps, "Frame cap; 0 leaves the pace to vsync")->check(CLI::NonNegativeNumber);
  app.add_flag("!--no-vsync", window.vsync, "Do not wait for the display's refresh");
  CLI::Option* shot = app.add_option("--screenshot", screenshot, "Render --frames frames, save this PNG and quit")
                          ->excludes(headlessFlag);
  app.add_option("--frames", window.screenshotFrames, "Frames before the --screenshot is taken (default 60)")
      ->check(CLI::PositiveNumber)
      ->needs(shot);
  CLI11_PARSE(app, argc, argv);
  if (seedOption->count() > 0) start.seed = seed;
  if (levelOption->count() > 0) start.level = level;

  lb::World& world = lb::World::Current();
  RegisterGameComponents(lb::ComponentRegistry::Current());
  if (!assets.empty()) lb::Resources::Current().SetContentRoot(std::filesystem::path(assets));

  if (!check) {
    const auto folder = dataDir.empty() ? lb::DataFolder::DefaultPath() : std::optional(std::filesystem::path(dataDir));
    if (!folder) {
      std::cerr << "No data folder: set --data-dir, XDG_DATA_HOME or HOME.\n";
      return 2;
    }
    lb::DataFolder::Set(*folder);
    lb::Prefs();  // load now, so a problem with the stored file shows at start
  }

  int result = 0;
  if (check) {
    result = RunContentCheck();
  } else {
    // The start scene holds the level flow, which loads the stored (or the chosen) level.
    if (auto boot = StartGame(start); !boot) {
      std::cerr << "Cannot load the start scene: " << boot.error() << '\n';
      world.Quit();
      return 1;
    }
    if (headless) {
      HeadlessHost host(std::move(headlessOptions), std::cout, std::cerr);
      std::optional<Autopilot> pilot;
      if (autopilot) {
        pilot.emplace(host.input());
        host.SetRaceInput([&pilot] { pilot->Step(); });
      }
      result = host.Run();
    } else {
      window.screenshotFile = screenshot;
      window.dataFolder = *lb::DataFolder::Path();
      window.onFocusLost = [] { lb::Prefs().OnFocusLost(); };
      result = RunWindowHost(window);
    }
  }
  world.Quit();
  return result;
}
