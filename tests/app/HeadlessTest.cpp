/*
 * Gives a test a temporary folder that is removed with its object, and reads or writes the stored
 * level record in the folder's prefs.json directly, without going through the engine.
 */
#include "HeadlessTest.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

ScratchFolder::ScratchFolder(std::string_view tag) {
  static std::atomic<int> next{0};
  // The process id keeps parallel test processes apart and the counter keeps objects within one
  // process apart: the first folder for the tag "balance" in process 123 is
  // lanebreaker-balance-123-0.
  path_ = std::filesystem::temp_directory_path() /
          ("lanebreaker-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
  Clear();
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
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
  // Exceptions are off, so malformed text gives a discarded value that contains no entry, and the
  // result is an empty string, as for a missing file or record.
  const nlohmann::json prefs = nlohmann::json::parse(file, nullptr, false);
  const nlohmann::json::json_pointer entry("/entries/LevelInfo/string");
  return prefs.contains(entry) ? prefs[entry].get<std::string>() : std::string();
}

void ScratchFolder::StoreLevelInfo(std::string_view record) const {
  const nlohmann::json prefs = {{"version", 1}, {"entries", {{"LevelInfo", {{"string", std::string(record)}}}}}};
  std::ofstream(path_ / "prefs.json") << prefs.dump();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
