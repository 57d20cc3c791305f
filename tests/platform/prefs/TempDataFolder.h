#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/prefs/DataFolder.h"

namespace lb::testing {

// A fresh folder under the system's temporary folder, set as the data folder while it lives.
// The data folder itself is a child that does not exist yet, so creating it is part of the test.
class TempDataFolder {
 public:
  TempDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lanebreaker-prefs-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    DataFolder::Set(folder());
  }
  ~TempDataFolder() {
    DataFolder::Reset();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  std::filesystem::path folder() const { return root_ / "data"; }
  std::filesystem::path prefsFile() const { return folder() / "prefs.json"; }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WritePrefsFile(const std::string& text) const {
    std::filesystem::create_directories(folder());
    std::ofstream(prefsFile(), std::ios::binary) << text;
  }
  std::string ReadPrefsFile() const { return ReadFile(prefsFile()); }

 private:
  std::filesystem::path root_;
};

}  // namespace lb::testing
