#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/AnalyticsComponents.h"
#include "analytics/AnalyticsJournal.h"
#include "fresh_engine_fixture.h"
#include "platform/data/ComponentRegistry.h"

namespace lb::testing {

// A fresh world, bus and singletons per case, with the journal in a folder of its own.
class AnalyticsTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    game::RegisterAnalyticsComponents(lb::ComponentRegistry::Current());
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised cases are "Name/0"
    folder = std::filesystem::temp_directory_path() / ("lb-analytics-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    game::AnalyticsJournal::Current().SetFolder(folder);
  }
  void TearDown() override {
    FreshEngineTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // The journal's lines as written.
  std::vector<std::string> JournalLines() const {
    std::vector<std::string> lines;
    std::ifstream in(folder / game::AnalyticsJournal::kFileName);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Only the lines of one kit call, e.g. "\"call\":\"progression\"".
  std::vector<std::string> JournalLinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : JournalLines())
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }

  std::filesystem::path folder;
};

}  // namespace lb::testing
