#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/log/Problems.h"

namespace lb {

// Where the program keeps what it writes: preferences, analytics, logs, screenshots.
// The host configures it once at start (its --data-dir, or DefaultPath()). Until then nothing
// is written to disk, so tests never touch the user's real folder unless they point it somewhere.
class DataFolder {
 public:
  // $XDG_DATA_HOME/lanebreaker, else ~/.local/share/lanebreaker; none when neither is known.
  static std::optional<std::filesystem::path> DefaultPath();

  static void Set(std::filesystem::path folder);
  // The configured folder, none before Set.
  static const std::optional<std::filesystem::path>& Path();
  // Back to "not configured". Tests only.
  static void Reset();

  // Creates the folder (and missing parents) with mode 0700 if it does not exist. The reason
  // when it cannot be made or is not a folder.
  static Status Ensure(const std::filesystem::path& folder);
};

}  // namespace lb
