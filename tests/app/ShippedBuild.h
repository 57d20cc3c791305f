#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lb::testing {

// The shipped content root, assets/ of the source tree.
std::filesystem::path ShippedAssets();
// The level numbers of its build list in build order; fails the test (and gives none) when the
// build list cannot be read.
std::vector<std::int32_t> ShippedLevelNumbers();

}  // namespace lb::testing
