#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/data/Json.h"
#include "platform/lifecycle/World.h"

namespace lb::game {

// Where the analytics kits put their calls: one compact JSON line per call appended to
// <folder>/analytics.jsonl, and the same line in the log. Nothing leaves the machine.
class AnalyticsJournal final : public lb::WorldService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit AnalyticsJournal(lb::World&) {}
  static AnalyticsJournal& Current() { return lb::World::Current().Service<AnalyticsJournal>(); }

  // The folder set here, else the program's data folder; none means the log only.
  void SetFolder(std::filesystem::path folder);
  std::optional<std::filesystem::path> folder() const;
  std::optional<std::filesystem::path> filePath() const;

  // Opens, appends and closes for every line, so a crash loses at most the line being written.
  // A folder that cannot be written is warned about once and then left alone.
  void Append(const lb::Json& line);

 private:
  bool AppendToFile(const std::filesystem::path& folder, const std::string& text);

  std::optional<std::filesystem::path> folder_;
  std::optional<std::filesystem::path> failedFolder_;
};

}  // namespace lb::game
