#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/BuildList.h"

namespace bench {

// The game's content, next to this folder in the source tree.
inline std::filesystem::path ShippedAssets() {
  return std::filesystem::absolute(std::filesystem::path(__FILE__)).parent_path().parent_path() / "assets";
}

// The level scenes of the game's build list, in build order: every scene after the start scene.
// Empty when the build list does not read.
inline std::vector<std::string> ShippedLevelScenes() {
  auto build = lb::ReadBuildList(ShippedAssets() / "build.json");
  if (!build || build->scenes.size() < 2) return {};
  return {build->scenes.begin() + 1, build->scenes.end()};
}

}  // namespace bench
