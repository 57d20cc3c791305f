#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lb::game {

// Why the game could not keep its data (preferences, analytics, screenshots) in this folder, or
// none when it can. Makes the folder, private, when it is missing, and creates and removes a file
// in it: finding out during play would lose what the player did.
std::optional<std::string> DataFolderProblem(const std::filesystem::path& folder);

}  // namespace lb::game
