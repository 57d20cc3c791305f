#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "fresh_engine_fixture.h"
#include "level/LumLevelEndEventsListener.h"
#include "level/LumLevelLoadService.h"
#include "level/LumLevelScene.h"
#include "platform/log/Log.h"
#include "platform/rx/Disposable.h"

inline void PrintTo(const lb::game::LumLevelScene& entry, std::ostream* out) {
  *out << "{build " << entry.BuildIndex() << ", level " << entry.LevelIndex() << ", " << entry.Name() << ", "
       << entry.Path() << "}";
}

namespace lb::testing {

// Records the level scene announcements and OnEnd, in delivery order.
class LevelEventRecorder {
 public:
  LevelEventRecorder();
  std::vector<std::string> events;

 private:
  lb::CompositeDisposable subscriptions_;
};

// A fresh world, bus, singletons and preferences store per case; content from
// tests/level/fixtures/<name>.
class LevelFlowTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void UseContent(std::string_view fixture);

  // Loads the fixture's start scene and runs its first frame: the services start and the
  // current level's background load is requested.
  static game::LumLevelLoadService& Boot();
  // The level flow object built in code, for fixtures without a start scene; started.
  static game::LumLevelLoadService& StartFlowInCode();
  // Enough frames for every requested background load to complete.
  static void FinishLoads() { StepFrames(2); }

  // The "LevelInfo" text in the preferences store; empty when absent.
  static std::string StoredLevelInfo();
  static void StoreLevelInfo(const std::string& text);

  lb::LogCapture log_;

 private:
  std::filesystem::path dataFolder_;
};

}  // namespace lb::testing
