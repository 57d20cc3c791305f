#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "app/Autopilot.h"
#include "app/Balance.h"
#include "app/BalanceRunner.h"
#include "app/ContentCheck.h"
#include "app/DataFolderProbe.h"
#include "app/GameComponents.h"
#include "app/GameStart.h"
#include "app/HeadlessHost.h"
#include "app/OptionFormats.h"
#include "app/WindowHost.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavigationService.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefsService.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace lb::game {

namespace {

// Exit codes besides 0 (every level ran), the headless host's 1 (content that cannot be played)
// and 3 (a timeout left levels unplayed).
constexpr int kUnusable = 1;        // content or data folder that cannot be used: one message
constexpr int kBadCommandLine = 2;  // one line naming the option
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr double kBalanceMaxSeconds = 300;  // a race's bound in a balance run unless --max-seconds says
// Every race of a balance run is planned up front; days of racing, yet far from exhausting memory.
constexpr std::int64_t kMostSeeds = 100000;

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

// Plays the seeded races of --balance as child processes of this program and prints the table.
int RunBalanceReport(BalanceSettings settings, std::optional<std::int32_t> level, std::uint32_t seeds,
                     const std::string& assets) {
  std::vector<std::int32_t> levels;
  if (level) {
    levels.push_back(*level);
  } else {
    levels = LevelsOfBuild(lb::Resources::Current().buildList());
  }
  if (levels.empty()) {
    std::cerr << "lanebreaker: no level in the build list "
              << (lb::Resources::Current().contentRoot() / "build.json").string() << '\n';
    return kUnusable;
  }
  std::error_code error;
  settings.program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::cerr << "lanebreaker: cannot find the program itself to play the races: " << error.message() << '\n';
    return kUnusable;
  }
  if (!assets.empty()) settings.extraArguments = {"--assets", std::filesystem::absolute(assets).string()};
  return RunBalance(settings, levels, seeds, std::cout);
}

}  // namespace

// The program; main only hands over, so everything here reads the game's names.
int Run(int argc, char** argv) {
  CLI::App app{"Lanebreaker: a lane-racing game of cannons, walls and rivals"};
  app.set_version_flag("--version", std::string(LB_VERSION));
  std::string assets;
  std::string dataDir;
  bool check = false;
  app.add_option("--assets", assets, "Content root (build list, scenes, Resources)")->check(CLI::ExistingDirectory);
  CLI::Option* dataDirOption =
      app.add_option("--data-dir", dataDir, "Folder for preferences, analytics and screenshots")->check(NonEmptyPath());
  bool noSave = false;
  app.add_flag("--no-save", noSave,
               "Play without the data folder: nothing is read from it or written to it, the progress starts afresh");
  CLI::Option* checkFlag =
      app.add_flag("--check", check, "Load every scene of the build list and report every problem; exit 1 if any");
  GameStartOptions start;
  std::uint32_t seed = 0;
  std::int32_t level = 0;
  CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the game's random numbers")
                                ->check(DecimalWhole(0, std::numeric_limits<std::uint32_t>::max()));
  CLI::Option* levelOption =
      app.add_option("--level", level, "Start at this level instead of the stored one; the stored progress stays")
          ->check(DecimalWhole(0, std::numeric_limits<std::int32_t>::max()));

  bool headless = false;
  bool idle = false;
  bool autopilot = false;
  HeadlessOptions headlessOptions;
  CLI::Option* headlessFlag =
      app.add_flag("--headless", headless,
                   "Play without a window on a simulated clock: race events and results on stdout")
          ->excludes(checkFlag);
  app.add_option("--levels", headlessOptions.levels, "Headless: levels to play in a row (default 1)")
      ->check(DecimalWhole(1, kIntMax))
      ->needs(headlessFlag);
  CLI::Option* maxSecondsOption =
      app.add_option("--max-seconds", headlessOptions.maxSeconds,
                     "Headless and --balance: simulated seconds a level may last before it counts as a timeout "
                     "(default 600; 300 with --balance)")
          ->check(PositiveSeconds());
  CLI::Option* idleFlag =
      app.add_flag("--idle", idle, "Headless: no input at all during the race")->needs(headlessFlag);
  CLI::Option* autopilotFlag =
      app.add_flag("--autopilot", autopilot,
                   "A scripted player plays through the on-screen joystick (headless, or in the window to watch)")
          ->excludes(idleFlag)
          ->excludes(checkFlag);
  WindowHostOptions window;
  std::string screenshot;
  std::string windowSize;
  CLI::Option* windowOption =
      app.add_option("--window", windowSize,
                     "Window size in points, WxH (default 720x1280 shrunk to fit the display); any shape")
          ->check(WindowSizeText())
          ->excludes(headlessFlag);
  app.add_flag("--fullscreen", window.fullscreen, "Start fullscreen (F11 toggles)");
  app.add_flag("--mute", window.muted, "Start without sound (M toggles); headless runs are always silent");
  app.add_option("--max-fps", window.maxFps, "Frame cap; 0 leaves the pace to vsync")->check(DecimalWhole(0, kIntMax));
  app.add_flag("!--no-vsync", window.vsync, "Do not wait for the display's refresh");
  CLI::Option* shot = app.add_option("--screenshot", screenshot, "Render --frames frames, save this PNG and quit")
                          ->check(NonEmptyPath())
                          ->excludes(headlessFlag);
  app.add_option("--frames", window.screenshotFrames, "Frames before the --screenshot is taken (default 60)")
      ->check(DecimalWhole(1, kIntMax))
      ->needs(shot);
  bool balance = false;
  std::uint32_t seeds = 20;
  CLI::Option* balanceFlag =
      app.add_flag("--balance", balance,
                   "Play seeded autopilot and idle races on every level (or --level) and print one table")
          ->excludes(headlessFlag)
          ->excludes(checkFlag)
          ->excludes(shot)
          ->excludes(seedOption)
          ->excludes(autopilotFlag);
  app.add_option("--seeds", seeds, "--balance: races of each kind per level, seeds 1 to N (default 20)")
      ->check(DecimalWhole(1, kMostSeeds))
      ->needs(balanceFlag);
  try {
    app.parse(argc, argv);
    if (maxSecondsOption->count() > 0 && !headless && !balance)
      throw CLI::RequiresError(maxSecondsOption->get_name(), "--headless or --balance");
  } catch (const CLI::ParseError& e) {
    // --help and --version come this way too, with CLI11's success code.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::cerr << "lanebreaker: " << e.what() << '\n';
    return kBadCommandLine;
  }
  if (seedOption->count() > 0) start.seed = seed;
  if (windowOption->count() > 0) {
    const WindowSize size = *ReadWindowSize(windowSize);
    window.width = size.width;
    window.height = size.height;
    window.fitToDisplay = false;  // the size asked for, as it is
  }
  if (levelOption->count() > 0) start.level = level;

  lb::World& world = lb::World::Current();
  RegisterGameComponents(lb::ComponentRegistry::Current());
  if (!assets.empty()) lb::Resources::Current().SetContentRoot(std::filesystem::path(assets));
  // Levels read their baked navigation mesh from the content, and store it when it is stale.
  world.Service<lb::NavigationService>().set_mesh_cache(true);

  // A level that is not there would leave the window on the empty start scene.
  if (!check && start.level) {
    if (auto problem = ChosenLevelProblem(*start.level)) {
      std::cerr << "lanebreaker: --level: " << *problem << '\n';
      return kBadCommandLine;
    }
  }

  // The races run as child processes that keep nothing; no data folder is needed.
  if (balance) {
    BalanceSettings settings;
    settings.maxSeconds = maxSecondsOption->count() > 0 ? headlessOptions.maxSeconds : kBalanceMaxSeconds;
    const int code = RunBalanceReport(std::move(settings), start.level, seeds, assets);
    world.Quit();
    return code;
  }

  // Without a configured data folder the preferences stay in memory and analytics go to the log.
  if (!check && !noSave) {
    const auto folder =
        dataDirOption->count() > 0 ? std::optional(std::filesystem::path(dataDir)) : lb::DataFolder::DefaultPath();
    if (!folder) {
      std::cerr << "lanebreaker: no data folder: give --data-dir, set XDG_DATA_HOME or HOME, or play with --no-save\n";
      return kUnusable;
    }
    if (auto problem = DataFolderProblem(*folder)) {
      std::cerr << "lanebreaker: " << *problem << " (--no-save plays without it)\n";
      return kUnusable;
    }
    lb::DataFolder::Set(*folder);
    lb::Prefs();  // load now, so a problem with the stored file shows at start
  }

  int result = 0;
  if (check) {
    result = RunContentCheck();
  } else {
    // Headless runs keep the generator's fixed start so that they replay; a window deals afresh.
    if (!headless && !start.seed) {
      start.seed = std::random_device{}();
      lb::Log::Info(lb::LogSource{"lanebreaker"}, "seed {} (--seed {} plays this race again)", *start.seed,
                    *start.seed);
    }
    // The start scene holds the level flow, which loads the stored (or the chosen) level.
    if (auto boot = StartGame(start); !boot) {
      std::cerr << "Cannot load the start scene: " << boot.error() << '\n';
      world.Quit();
      return kUnusable;
    }
    if (headless) {
      HeadlessHost host(headlessOptions, std::cout, std::cerr);
      std::optional<Autopilot> pilot;
      if (autopilot) {
        pilot.emplace(host.input());
        host.SetRaceInput([&pilot] { pilot->Step(); });
      }
      result = host.Run();
    } else {
      window.screenshotFile = screenshot;
      window.dataFolder = lb::DataFolder::Path().value_or(std::filesystem::path());
      window.onFocusLost = [] { lb::Prefs().OnFocusLost(); };
      // The headless host's taps and the same scripted player, watched in the window; it goes
      // on from level to level until the window closes.
      std::optional<HeadlessHost> host;
      std::optional<Autopilot> pilot;
      if (autopilot) {
        HeadlessOptions endless;
        endless.levels = std::numeric_limits<int>::max();
        endless.maxSeconds = std::numeric_limits<double>::infinity();
        host.emplace(endless, std::cout, std::cerr);
        pilot.emplace(host->input());
        host->SetRaceInput([&pilot] { pilot->Step(); });
        window.beforeStep = [&host] { return host->BeforeStep(); };
        window.afterStep = [&host] { return host->AfterStep(); };
      }
      result = RunWindowHost(window);
    }
  }
  world.Quit();
  return result;
}

}  // namespace lb::game

// An exception that escapes ends the program with its message, which is what it should do.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) { return lb::game::Run(argc, argv); }
