#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lb::testing {

// Content roots made from tests/app/fixtures: "headless" holds two levels (Level0, Level1) in which
// an idle player drops into the finish line, so each level succeeds on its own about three
// seconds after it loads; "race" holds one level of two stages with all four racers and curbs
// that breaks no rule of the race check. The fixtures link to the shipped content, which content
// may not reach through a link, so each is used as a copy with its links followed, made once per
// process.
std::filesystem::path AppFixture(std::string_view name);

// A fresh, empty folder for one case's preferences and analytics; removed with the object.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Empties it again.
  void Clear();
  // The stored level progress record ("{\"CurrentLevelIndex\":0,...}"); empty when none is stored.
  std::string StoredLevelInfo() const;
  void StoreLevelInfo(std::string_view record) const;

 private:
  std::filesystem::path path_;
};

std::vector<std::string> Lines(const std::string& text);

}  // namespace lb::testing
