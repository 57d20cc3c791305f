#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/GameComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace {

// Loads every scene of the build list without running it and lists each problem found.
int CheckContent() {
  const lb::Problems problems = lb::SceneManager::Current().CheckBuild();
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
  bool check = false;
  app.add_option("--assets", assets, "Content root (build list, scenes, Resources)")->check(CLI::ExistingDirectory);
  app.add_flag("--check", check, "Load every scene of the build list and report every problem; exit 1 if any");
  CLI11_PARSE(app, argc, argv);

  lb::World& world = lb::World::Current();
  RegisterGameComponents(lb::ComponentRegistry::Current());
  if (!assets.empty()) lb::Resources::Current().SetContentRoot(std::filesystem::path(assets));

  int result = 0;
  if (check) {
    result = CheckContent();
  } else {
    std::cout << "Lanebreaker " << LB_VERSION << ": the race is not playable yet; try --check or --help.\n";
  }
  world.Quit();
  return result;
}
