/*
 * Provides the environment shared by the level tests and a recorder that turns level events into
 * comparable text. SetUp gives each test an empty data folder and registers the level components.
 * A test then selects content, stores a level record if it needs one, and starts the flow through
 * the Boot scene or in code. That order matters, because the starting service works from both the
 * content and the record.
 */
#include "level_flow_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "core/KelPrefs.h"
#include "level/LevelFlowComponents.h"
#include "level/LevelPersistenceComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/prefs/DataFolder.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace lb::testing {

namespace {
// Gives for example "Level1 (level 1)", the form the tests compare against. A null entry becomes
// "no entry" instead of being dereferenced.
std::string Describe(const game::LumLevelScene* entry) {
  return entry ? entry->Name() + " (level " + std::to_string(entry->LevelIndex()) + ")" : "no entry";
}
}  // namespace

// The handlers capture this, so a recorder must stay at its address while it is subscribed. Tests
// create it at the point from which events should count.
LevelEventRecorder::LevelEventRecorder() {
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnLoad>()
      .Subscribe(
          [this](const game::LumLevelEvents::OnLoad& ev) { events.push_back("OnLoad " + Describe(ev.LevelScene)); })
      .AddTo(subscriptions_);
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnUnLoad>()
      .Subscribe(
          [this](const game::LumLevelEvents::OnUnLoad& ev) { events.push_back("OnUnLoad " + Describe(ev.LevelScene)); })
      .AddTo(subscriptions_);
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnEnd>()
      .Subscribe([this](const game::LumLevelEvents::OnEnd&) { events.push_back("OnEnd"); })
      .AddTo(subscriptions_);
}

void LevelFlowTest::SetUp() {
  FreshEngineTest::SetUp();
  // A folder of its own per case: the store starts empty and the user's real one stays untouched.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps test processes that run at the same time apart; the suite and test names
  // separate the cases within one process.
  std::string leaf =
      "lanebreaker-level-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
  // Names of parameterised tests contain slashes, which would create nested folders.
  // "Outcomes/LevelEndTest" becomes "Outcomes_LevelEndTest".
  std::replace(leaf.begin(), leaf.end(), '/', '_');
  dataFolder_ = std::filesystem::temp_directory_path() / leaf;
  // Process ids are reused, so a folder left by an interrupted earlier run could otherwise bring
  // old records into this test.
  std::filesystem::remove_all(dataFolder_);
  lb::DataFolder::Set(dataFolder_);
  auto& registry = lb::ComponentRegistry::Current();
  game::RegisterLevelFlowComponents(registry);
  game::RegisterLevelPersistenceComponents(registry);
}

void LevelFlowTest::TearDown() {
  // The engine goes down while the data folder still points at this test's own folder, so a write
  // during teardown cannot reach the user's real one.
  FreshEngineTest::TearDown();
  lb::DataFolder::Reset();
  std::error_code ignored;
  // The error_code overload reports a failed delete without throwing, so cleanup cannot fail the
  // test. The path is empty if SetUp ended before choosing a folder.
  if (!dataFolder_.empty()) std::filesystem::remove_all(dataFolder_, ignored);
}

void LevelFlowTest::UseContent(std::string_view fixture) {
  lb::Resources::Current().SetContentRoot(std::filesystem::path("tests/level/fixtures") / fixture);
}

game::LumLevelLoadService& LevelFlowTest::Boot() {
  auto loaded = lb::SceneManager::Current().LoadScene("Boot");
  EXPECT_TRUE(loaded) << loaded.error();
  StepFrames(1);
  game::LumLevelLoadService* service = game::LumLevelLoadService::Instance();
  EXPECT_NE(service, nullptr);
  return *service;
}

game::LumLevelLoadService& LevelFlowTest::StartFlowInCode() {
  lb::GameObject& flow = world().CreateGameObject("LevelFlow");
  auto& service = flow.AddComponent<game::LumLevelLoadService>();
  // Both components are in place before the frame that starts them, so the listener can find the
  // load service.
  flow.AddComponent<game::LumLevelEndEventsListener>();
  StepFrames(1);
  return service;
}

std::string LevelFlowTest::StoredLevelInfo() { return game::KelPrefs::GetString("LevelInfo"); }

void LevelFlowTest::StoreLevelInfo(const std::string& text) { game::KelPrefs::SetString("LevelInfo", text); }

}  // namespace lb::testing
