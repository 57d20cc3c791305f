/*
 * Checks who wins the race and how the level ends. The referee hears on the message bus that a bot
 * or the player has arrived or that the level is over, and answers with win, fail or success
 * events on the same bus. The fixture turns those events into a string of letters, so one
 * comparison covers which events came, how often and in what order. The finish trigger is tested
 * on top of that: it stages the player's final pose and publishes the end of the level after a
 * delay.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SceneText.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/camera/CameraComponents.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/MessageBroker.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "race/EndTrigger.h"
#include "race/FinishPose.h"
#include "race/GameController.h"
#include "race/RefereeComponents.h"
#include "race/StageComponents.h"
#include "race_fixture.h"

namespace lb::game {

// Stand-in for the bots layer's class; records what the referee asks of it.
namespace {

using lb::testing::RaceTest;

// Does nothing when asked; its presence on an object is what marks that object as the player.
class TestPlayer : public PlayerInputBase {
 public:
  void DisableInteractiveController() override {}
};

// Remembers what the finish asks of a racer's body, so the pose can be checked without a model or
// animation.
class FakeBody : public lb::Component, public IFinishPose {
 public:
  void RotateTo(lb::Quat rotation) override { turnedTo = rotation; }
  void Dance() override { danced = true; }
  void Deactivate() override { deactivated = true; }
  lb::Quat turnedTo = lb::Quat::identity;
  bool danced = false;
  bool deactivated = false;
};

// Records the order of the decisive events, and whether OnFail came inside the win publication.
class RefereeTest : public RaceTest {
 protected:
  // The recorders subscribe before a test adds its referee. That matters for a log such as "ES":
  // the referee answers the level end while it is being published, so E must be noted before the
  // referee has its turn. The log is emptied here because Restart reuses the fixture object.
  void SetUp() override {
    RaceTest::SetUp();
    subscriptions_.Clear();
    log_.clear();
    Record<EventManager::OnBotWin>('B');
    Record<EventManager::OnPlayerWin>('P');
    Record<EventManager::OnLevelEndEvent>('E');
    Record<LumLevelEvents::OnFail>('F');
    Record<LumLevelEvents::OnSuccess>('S');
  }
  void TearDown() override {
    // The recorders point back to this fixture, so they are dropped before the world and the bus
    // are taken down.
    subscriptions_.Clear();
    RaceTest::TearDown();
  }
  // A fresh world and bus for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }

  template <class T>
  void Record(char tag) {
    // The tag is captured by value, since the parameter is gone by the time an event arrives.
    KelMessageBus::OnEvent<T>().Subscribe([this, tag](const T&) { log_.push_back(tag); }).AddTo(subscriptions_);
  }

  BotInput& AddBot() { return world().CreateGameObject("Bot").AddComponent<BotInput>(); }
  // Call this after AddBot: the referee collects the bots when it is created.
  GameController& AddReferee() { return world().CreateGameObject("Referee").AddComponent<GameController>(); }

  lb::CompositeDisposable subscriptions_;
  std::string log_;
};

// Bots start out active, so finding them inactive shows that the referee switched them off as it
// was created. The start event is what sets them going.
TEST_F(RefereeTest, HoldsBotsBackUntilTheLevelStarts) {
  BotInput& first = AddBot();
  BotInput& second = AddBot();
  GameController& referee = AddReferee();
  EXPECT_EQ(referee.bots.size(), 2u);
  EXPECT_FALSE(first.active);
  EXPECT_FALSE(second.active);

  KelMessageBus::Publish(LumLevelEvents::OnStart{});
  EXPECT_TRUE(first.active);
  EXPECT_TRUE(second.active);
}

TEST_F(RefereeTest, BotFirstWinsAndFailsTheLevelOnce) {
  BotInput& bot = AddBot();
  AddReferee();
  // Filled from the event itself, to check that the announced winner is the bot that arrived.
  lb::Ref<BotInput> winner;
  KelMessageBus::OnEvent<EventManager::OnBotWin>()
      .Subscribe([&](const EventManager::OnBotWin& ev) { winner = ev.bot; })
      .AddTo(subscriptions_);

  KelMessageBus::Publish(EventManager::OnBotReachedEnd(&bot));
  EXPECT_EQ(log_, "BF");  // both before Publish returned
  EXPECT_EQ(winner, &bot);

  // Once the race is decided, neither a second arrival of the same bot nor the player's may add an
  // event.
  KelMessageBus::Publish(EventManager::OnBotReachedEnd(&bot));
  KelMessageBus::Publish(EventManager::OnPlayerReachedEnd{});
  EXPECT_EQ(log_, "BF");
}

// Unlike a bot's win, which fails the level at once, the player's win is announced immediately
// while success waits for the level end event.
TEST_F(RefereeTest, PlayerFirstWinsAndSucceedsOnlyAtTheLevelEnd) {
  BotInput& bot = AddBot();
  GameController& referee = AddReferee();

  KelMessageBus::Publish(EventManager::OnPlayerReachedEnd{});
  KelMessageBus::Publish(EventManager::OnBotReachedEnd(&bot));
  EXPECT_TRUE(referee.isGameOver);
  EXPECT_EQ(log_, "P");

  KelMessageBus::Publish(EventManager::OnLevelEndEvent{});
  EXPECT_EQ(log_, "PES");
}

// A level ends once, and a race a bot won never ends in success: after a bot's win the player
// still walks and fires, so its castle or finish line may still announce an end.
TEST_F(RefereeTest, OnlyTheFirstEndOfAWonRaceSucceeds) {
  struct EndCase {
    const char* name;
    const char* script;  // b: a bot reaches the end, p: the player does, e: the level end event
    const char* expected;
  };
  // Each E is the test's own publication coming back, so it appears once for every e in the
  // script. What the referee adds is at most one S. In "pee" the second end brings no second S; in
  // "bpe" the bot has already won, so the player's arrival gives no P and the end no S; in "epe"
  // the first end decides the race, so the later p is ignored.
  const EndCase cases[] = {
      {"player first, then the castle", "pe", "PES"},
      {"player first, castle and finish both end the level", "pee", "PESE"},
      {"bot first, then the player's castle falls", "be", "BFE"},
      {"bot first, the player reaches the end later and crosses the finish", "bpe", "BFE"},
      {"a one-stage level: the level end decides the race, a late bot changes nothing", "eb", "ES"},
      {"a one-stage level ends once", "epe", "ESE"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each script needs an undecided race, so it gets a new world, a new referee and an empty log.
    Restart();
    BotInput& bot = AddBot();
    AddReferee();
    for (const char* step = c.script; *step; ++step) {
      if (*step == 'b') KelMessageBus::Publish(EventManager::OnBotReachedEnd(&bot));
      if (*step == 'p') KelMessageBus::Publish(EventManager::OnPlayerReachedEnd{});
      if (*step == 'e') KelMessageBus::Publish(EventManager::OnLevelEndEvent{});
    }
    EXPECT_EQ(log_, c.expected);
  }
}

TEST_F(RefereeTest, ARemovedRefereeNoLongerAnswers) {
  GameController& old = AddReferee();
  KelMessageBus::Publish(EventManager::OnPlayerReachedEnd{});
  // This referee has a won race behind it. If it went on listening, it would answer the level end
  // below too and a second S would appear in the log.
  world().Destroy(old.gameObject());
  // The destruction is carried out with the frame; until then the old referee may still be
  // subscribed.
  StepFrames(1);
  AddReferee();

  // The new referee's race is still open: only its own level's winner may succeed.
  KelMessageBus::Publish(EventManager::OnPlayerReachedEnd{});
  KelMessageBus::Publish(EventManager::OnLevelEndEvent{});
  // One P from each referee's own race, then a single success, from the new one.
  EXPECT_EQ(log_, "PPES");
}

TEST_F(RefereeTest, LoadsFromLevelDataAndCollectsOnlyActiveBots) {
  auto& registry = lb::ComponentRegistry::Current();
  lb::RegisterCameraComponents(registry);
  RegisterStageComponents(registry);
  RegisterRefereeComponents(registry);
  registry.Register<BotInput>("BotInput").Extends<BotInputBase>();
  // The referee comes first: it still finds the bots listed after it.
  auto roots = lb::testing::LoadSceneText(R"({"objects": [
    {"name": "Referee", "components": [{"type": "GameController"}]},
    {"name": "Bot", "components": [{"type": "BotInput"}]},
    {"name": "Parked", "active": false, "components": [{"type": "BotInput"}]},
    {"name": "FinishCamera", "components": [{"type": "VirtualCamera"}]},
    {"name": "Finish", "components": [{"type": "EndTrigger", "playerPosition": {"ref": "Finish"},
                                       "vmCamera": {"ref": "FinishCamera"}, "confetti": null}]}]})");
  ASSERT_TRUE(roots) << roots.error();
  const GameController& referee = *(*roots)[0]->GetComponent<GameController>();
  EXPECT_FALSE(referee.isGameOver);
  // "Parked" is inactive in the level data and must be left out, or the start event would set it
  // going.
  ASSERT_EQ(referee.bots.size(), 1u);
  EXPECT_EQ(referee.bots[0]->gameObject().name(), "Bot");
  const EndTrigger& trigger = *(*roots)[4]->GetComponent<EndTrigger>();
  // The reference names the finish object itself and resolves to that object's transform.
  EXPECT_EQ(trigger.playerPosition.get(), &(*roots)[4]->transform());
  EXPECT_TRUE(trigger.vmCamera);
  // An explicit null in the level data is accepted and leaves the field empty, so a finish can do
  // without confetti.
  EXPECT_FALSE(trigger.confetti);
}

// No referee is added in these tests, so the log can only hold what the trigger itself publishes.
class EndTriggerTest : public RefereeTest {
 protected:
  void SetUp() override {
    RefereeTest::SetUp();
    trigger_ = &world().CreateGameObject("Finish").AddComponent<EndTrigger>();
    auto& pose = world().CreateGameObject("PlayerPosition").transform();
    pose.set_position({4, 0, 20});
    // A quarter turn about the vertical axis, so a body that was never turned cannot pass the
    // rotation check by accident.
    pose.set_rotation(lb::Quat::Euler({0, 90, 0}));
    trigger_->playerPosition = &pose;
    confetti_ = &world().CreateGameObject("Confetti").AddComponent<lb::ParticleSystem>();
    confetti_->Stop(lb::ParticleSystemStopBehavior::StopEmittingAndClear);  // it waits for the finish
    trigger_->confetti = confetti_;
    camera_ = &world().CreateGameObject("FinishCamera").AddComponent<lb::VirtualCamera>();
    trigger_->vmCamera = camera_;
  }

  // Both kinds of racer have a body and a collider; the input component is the single difference,
  // so a trigger that goes by anything else would react to the wrong one.
  lb::GameObject& AddRacer(bool player) {
    lb::GameObject& racer = world().CreateGameObject(player ? "Player" : "Other");
    if (player) racer.AddComponent<TestPlayer>();
    racer.AddComponent<FakeBody>();
    racer.AddComponent<lb::BoxCollider>();
    return racer;
  }
  // Calls the handler directly, so the test does not depend on the physics noticing an overlap.
  void Enter(lb::GameObject& racer) { trigger_->OnTriggerEnter(*racer.GetComponent<lb::Collider>()); }

  EndTrigger* trigger_ = nullptr;
  lb::ParticleSystem* confetti_ = nullptr;
  lb::VirtualCamera* camera_ = nullptr;
};

TEST_F(EndTriggerTest, IgnoresAnythingButThePlayer) {
  lb::GameObject& other = AddRacer(false);
  // Taken before the touch and compared afterwards, so the check does not rest on the camera's
  // default priority.
  const int priority = camera_->priority();
  Enter(other);
  // Four seconds at sixty frames a second, longer than the trigger's delay, so a level end that
  // was wrongly scheduled would have arrived by now.
  StepFrames(4 * 60);
  EXPECT_EQ(camera_->priority(), priority);
  EXPECT_FALSE(confetti_->isPlaying());
  EXPECT_FALSE(other.GetComponent<FakeBody>()->danced);
  EXPECT_EQ(log_, "");
}

TEST_F(EndTriggerTest, StagesThePlayerAndEndsTheLevelAfterThreeRealSeconds) {
  lb::GameObject& player = AddRacer(true);
  const FakeBody& body = *player.GetComponent<FakeBody>();
  world().time().set_timeScale(0);  // the end still comes in a paused game

  Enter(player);
  EXPECT_TRUE(confetti_->isPlaying());
  EXPECT_EQ(camera_->priority(), 10000);
  EXPECT_TRUE(body.danced);
  EXPECT_TRUE(body.deactivated);
  // Compares by angle because a quaternion and its negative describe the same rotation, and
  // comparing components could fail on a correct result.
  EXPECT_NEAR(lb::Quat::Angle(body.turnedTo, trigger_->playerPosition->rotation()), 0.0f, 1e-3f);

  // At sixty frames a second, 170 frames are about 2.8 seconds and the 20 that follow make it
  // about 3.2, so the two checks enclose the three-second mark without depending on the exact
  // frame.
  StepFrames(170);
  EXPECT_EQ(log_, "");
  StepFrames(20);
  EXPECT_EQ(log_, "E");
}

TEST_F(EndTriggerTest, GlidesThePlayerToTheFinishPosition) {
  lb::GameObject& player = AddRacer(true);
  Enter(player);
  // A second and a half at sixty frames a second: the glide must be over well before the level end
  // is announced at three.
  StepFrames(90);
  const lb::Vec3 at = player.transform().position();
  EXPECT_NEAR(at.x, 4.0f, 1e-3f);
  EXPECT_NEAR(at.z, 20.0f, 1e-3f);
}

}  // namespace

}  // namespace lb::game
