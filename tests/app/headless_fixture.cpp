/*
 * Provides the files that headless tests run on: scratch folders for preferences and analytics,
 * and per-process copies of the fixture content. Scratch folders go with their object, the copies
 * when the process exits.
 */
#include "headless_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lb::testing {

// Process id and a counter shared by all tags keep names apart, as in
// "lanebreaker-headless-4711-0" followed by "lanebreaker-race-4711-1". Clear also removes what an
// earlier process with the same id may have left.
ScratchFolder::ScratchFolder(std::string_view tag) {
  static std::atomic<int> next{0};
  path_ = std::filesystem::temp_directory_path() /
          ("lanebreaker-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
  Clear();
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Clear() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  std::filesystem::create_directories(path_);
}

std::string ScratchFolder::StoredLevelInfo() const {
  std::ifstream file(path_ / "prefs.json");
  if (!file) return {};
  // With exceptions off, malformed JSON gives a discarded value that contains no entry, so a
  // broken file reads as nothing stored.
  const nlohmann::json prefs = nlohmann::json::parse(file, nullptr, false);
  const nlohmann::json::json_pointer entry("/entries/LevelInfo/string");
  return prefs.contains(entry) ? prefs[entry].get<std::string>() : std::string();
}

void ScratchFolder::StoreLevelInfo(std::string_view record) const {
  // Replaces the whole preferences file; other entries in it are lost.
  const nlohmann::json prefs = {{"version", 1}, {"entries", {{"LevelInfo", {{"string", std::string(record)}}}}}};
  std::ofstream(path_ / "prefs.json") << prefs.dump();
}

namespace {
class FixtureCopies {
 public:
  FixtureCopies()
      : root_(std::filesystem::temp_directory_path() / ("lanebreaker-fixtures-" + std::to_string(::getpid()))) {}
  FixtureCopies(const FixtureCopies&) = delete;
  FixtureCopies& operator=(const FixtureCopies&) = delete;
  ~FixtureCopies() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::filesystem::path Get(std::string_view name) {
    const auto copy = root_ / name;
    if (!std::filesystem::exists(copy)) {
      std::filesystem::create_directories(root_);
      // Without a symlink option, copy follows links and writes the files they point to.
      std::filesystem::copy(std::filesystem::path(LB_APP_FIXTURES) / name, copy,
                            std::filesystem::copy_options::recursive);
    }
    return copy;
  }

 private:
  std::filesystem::path root_;
};
}  // namespace

std::filesystem::path AppFixture(std::string_view name) {
  static FixtureCopies copies;
  return copies.Get(name);
}

// A final newline adds no empty line: "a\nb\n" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace lb::testing
