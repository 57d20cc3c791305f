/*
 * Locates the shipped assets in the source tree and reads the level numbers from their build list.
 */
#include "ShippedBuild.h"

#include <gtest/gtest.h>

#include "app/Balance.h"
#include "platform/data/BuildList.h"

namespace lb::testing {

std::filesystem::path ShippedAssets() { return std::filesystem::path(LB_SOURCE_DIR) / "assets"; }

std::vector<std::int32_t> ShippedLevelNumbers() {
  const auto build = lb::ReadBuildList(ShippedAssets() / "build.json");
  if (!build) {
    // ADD_FAILURE marks the test as failed but does not return, so the empty list is handed back
    // explicitly.
    ADD_FAILURE() << build.error();
    return {};
  }
  return game::LevelsOfBuild(*build);
}

}  // namespace lb::testing
