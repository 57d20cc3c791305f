#pragma once

#include <filesystem>

namespace lb::testing {

// The game as a new process starts it: a fresh world, bus and singletons, every game component
// registered, preferences and analytics kept in dataFolder.
void StartFreshGame(const std::filesystem::path& dataFolder);
// Clears what StartFreshGame set up: the world, the bus, the singletons, the data folder.
void EndGame();

}  // namespace lb::testing
