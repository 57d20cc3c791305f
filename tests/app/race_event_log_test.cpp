/*
 * Publishes race and level events on the message bus and compares the text that RaceEventLog
 * writes for them, character by character. SetUp builds a small tree of stages, bridge and wall in
 * the world and attaches the log to a string stream; Heard then returns what a single publish
 * added to that stream. The log is created last and released before the engine is torn down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RaceEventLog.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "fresh_engine_fixture.h"
#include "level/LumLevelScene.h"
#include "platform/scene/GameObject.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/Pass.h"
#include "race/Stage.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

// Guard opens SetDestructibles to the fixture, so a wall can be tied to the bridge without loading
// a level.
class TestPass : public Pass {
 public:
  std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const override { return {}; }
  void Guard(std::vector<lb::Ref<Destructible>> parts) { SetDestructibles(std::move(parts)); }
};

// Destruction does nothing here; the tests publish the destroyed event themselves.
class TestWall : public Destructible {
 protected:
  void Destruct(lb::Vec3, float) override {}
  void DestructAll(lb::Vec3, float) override {}
};

// Two stages; the second holds a green bridge guarded by a wall whose name has a space.
class RaceEventLogTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    for (int index : {0, 1}) {
      lb::GameObject& area = world().CreateGameObject("Stage" + std::to_string(index));
      stages_.push_back(&area.AddComponent<Stage>());
      // The log's stage number is expected to match this index, while the path comes from the
      // object names.
      stages_.back()->stageData.index = index;
    }
    lb::GameObject& bridge = world().CreateGameObject("Bridge");
    bridge.transform().SetParent(&stages_[1]->transform());
    bridge.AddComponent<ColorType>().type = ColorObj::Green;
    bridge_ = &bridge.AddComponent<TestPass>();
    lb::GameObject& wall = world().CreateGameObject("Wall 2");
    wall.transform().SetParent(&bridge.transform());
    wall_ = &wall.AddComponent<TestWall>();
    bridge_->Guard({wall_});
    stages_[1]->stageData.passes = {bridge_};
    world().CreateGameObject("Stages").AddComponent<StageManager>();
    log_ = std::make_unique<RaceEventLog>(out_);
  }
  void TearDown() override {
    // Must precede the base TearDown, so that the log goes while the engine it listens to still
    // stands.
    log_.reset();
    FreshEngineTest::TearDown();
  }

  // Clearing the stream first limits the result to this publish; an empty result means the log
  // stayed silent. The text is read straight after, so it must be written during the publish
  // itself.
  std::string Heard(const std::function<void()>& publish) {
    out_.str("");
    publish();
    return out_.str();
  }

  std::vector<Stage*> stages_;
  TestPass* bridge_ = nullptr;
  TestWall* wall_ = nullptr;
  std::ostringstream out_;
  // Declared after out_, so it is destroyed before the stream it writes to.
  std::unique_ptr<RaceEventLog> log_;
};

TEST_F(RaceEventLogTest, NamesObjectsByPathWithColourAndStage) {
  struct Case {
    std::function<void()> publish;
    std::string line;
  };
  // A path with a space is quoted and one without is not. A null object prints as none and drops
  // its colour and stage. No frames are stepped, so the time stays 0.00.
  const std::vector<Case> cases = {
      {[&] { KelMessageBus::Publish(EventManager::OnPassDestroyed(bridge_)); },
       "event OnPassDestroyed pass=Stage1/Bridge color=Green stage=1 time=0.00\n"},
      // The wall has no colour of its own: its bridge's counts.
      {[&] { KelMessageBus::Publish(EventManager::OnDestructibleDestroyed(wall_)); },
       "event OnDestructibleDestroyed obj=\"Stage1/Bridge/Wall 2\" color=Green stage=1 time=0.00\n"},
      {[] { KelMessageBus::Publish(EventManager::OnPlayerReachedEnd{}); },
       "event OnPlayerReachedEnd stage=0 time=0.00\n"},
      {[] { KelMessageBus::Publish(EventManager::OnBotWin(nullptr)); }, "event OnBotWin bot=none time=0.00\n"},
      {[] { KelMessageBus::Publish(EventManager::OnPassDestroyed(nullptr)); },
       "event OnPassDestroyed pass=none time=0.00\n"},
      {[] { KelMessageBus::Publish(LumLevelEvents::OnFail{}); }, "event OnFail time=0.00\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Heard(c.publish), c.line);
}

TEST_F(RaceEventLogTest, CountsTimeFromTheLevelLoadAndStaysQuietUntilTheNextOne) {
  const LumLevelScene level(1, 4, "Level4", "scenes/Level4.json");
  // Half a second passes before the load, so the 0.00 below shows that loading restarts the clock.
  StepFrames(30);
  EXPECT_EQ(Heard([&] { KelMessageBus::Publish(LumLevelEvents::OnLoad(&level)); }),
            "event OnLoad level=4 scene=Level4 time=0.00\n");
  // 90 frames at 60 a second make 1.50; counting the 30 earlier ones would give 2.00.
  StepFrames(90);
  EXPECT_EQ(Heard([] { KelMessageBus::Publish(LumLevelEvents::OnSuccess{}); }), "event OnSuccess time=1.50\n");

  // The next OnLoad both ends the silence and is itself logged.
  log_->MuteUntilNextLevel();
  EXPECT_EQ(Heard([] { KelMessageBus::Publish(EventManager::OnPlayerWin{}); }), "");
  EXPECT_EQ(Heard([&] { KelMessageBus::Publish(LumLevelEvents::OnLoad(&level)); }),
            "event OnLoad level=4 scene=Level4 time=0.00\n");
}

}  // namespace

}  // namespace lb::game
