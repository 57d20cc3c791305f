/*
 * Checks how the message bus delivers events: by exact type, in subscription order, and nested
 * publications in full before the outer one returns. Most tests subscribe small recorders that
 * append a name to one shared list, publish, and compare the whole list, so order and count are
 * checked together. The race-end tests put the real referee and level end listener behind the same
 * recorders. Recorders must be subscribed before the objects that react, or a nested event could
 * be logged ahead of its cause.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "AllocationCounter.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "fresh_engine_fixture.h"
#include "level/LumLevelEndEventsListener.h"
#include "platform/log/Log.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/GameObject.h"
#include "race/GameController.h"
#include "race/race_fixture.h"

namespace lb::game {

namespace {

using lb::CompositeDisposable;
using lb::Disposable;

class BusTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override { FreshEngineTest::SetUp(); }

  // Records each delivery of T under a name.
  template <class T>
  void Record(const std::string& name) {
    // The name is copied into the handler because the argument may be a temporary. The handler
    // also keeps `this`, so its subscription must end no later than the fixture; the shared
    // composite holds it for that purpose.
    KelMessageBus::OnEvent<T>().Subscribe([this, name](const T&) { deliveries.push_back(name); }).AddTo(subscriptions);
  }

  std::vector<std::string> deliveries;
  CompositeDisposable subscriptions;
};

// Carries event types only and holds no data. PublishEach takes an object of it just to deduce the
// pack.
template <class... Events>
struct EventList {};
using LevelAndRaceEvents =
    EventList<LumLevelEvents::OnLoad, LumLevelEvents::OnUnLoad, LumLevelEvents::OnStart, LumLevelEvents::OnSuccess,
              LumLevelEvents::OnFail, LumLevelEvents::OnEnd, LumLevelEvents::OnRestart, LumLevelEvents::OnLoadNext,
              EventManager::OnDestructibleDestroyed, EventManager::OnCharacterDestroyed, EventManager::OnPassDestroyed,
              EventManager::OnBotReachedEnd, EventManager::OnBotWin, EventManager::OnPlayerReachedEnd,
              EventManager::OnPlayerWin, EventManager::OnLevelEndEvent>;

// The fold over the comma operator publishes one default-made event per type, from left to right,
// so every listed event needs a default constructor.
template <class... Events>
void PublishEach(EventList<Events...>) {
  (KelMessageBus::Publish(Events()), ...);
}

TEST_F(BusTest, PublishingAnEventWithoutSubscribersDoesNothing) {
  // Gives the bus a subscriber of another type, so the test covers a bus in use and not merely an
  // empty one.
  Record<LumLevelEvents::OnStart>("start");
  EXPECT_NO_ALLOCATIONS(KelMessageBus::Publish(LumLevelEvents::OnEnd());
                        KelMessageBus::Publish(LumLevelEvents::OnUnLoad()));
  EXPECT_TRUE(deliveries.empty());
}

TEST_F(BusTest, SubscribersOfBaseClassesReceiveNothing) {
  // These two bases are abstract, so no object of exactly that type can be published. Subscribing
  // to a base still works but stays silent: delivery goes by the published type and does not climb
  // to its parents.
  static_assert(std::is_abstract_v<LumLevelEventBase> && std::is_abstract_v<KelScenarioEvent>);
  Record<LumLevelEventBase>("level base");
  Record<LumBaseEvent>("framework base");
  Record<KelBaseEvent>("root");
  PublishEach(LevelAndRaceEvents());
  EXPECT_TRUE(deliveries.empty());
}

// Each handler publishes the next event from inside its own call, so the chain nests like function
// calls: bot reached end, then bot win to both bots, then fail to the view and the end listener,
// then end. Only after the innermost handler returns does the first Publish return, which is why
// the "stage manager" entry comes last.
TEST_F(BusTest, BotReachingTheEndFirstDeliversTheWholeChainBeforePublishReturns) {
  // The referee's reaction, then two bots, the fail view and the level end listener.
  KelMessageBus::OnEvent<EventManager::OnBotReachedEnd>()
      .Subscribe([this](const EventManager::OnBotReachedEnd& reached) {
        deliveries.push_back("referee: bot reached end");
        KelMessageBus::Publish(EventManager::OnBotWin(reached.bot));
        KelMessageBus::Publish(LumLevelEvents::OnFail());
      })
      .AddTo(subscriptions);
  Record<EventManager::OnBotWin>("bot 1: win or fail");
  Record<EventManager::OnBotWin>("bot 2: win or fail");
  Record<LumLevelEvents::OnFail>("fail view: delay");
  // Subscribed after the fail view's recorder. If it came first, its nested OnEnd would be logged
  // before the view had heard of the failure.
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>()
      .Subscribe([this](const LumLevelEvents::OnFail&) {
        deliveries.push_back("end listener: fail");
        KelMessageBus::Publish(LumLevelEvents::OnEnd());
      })
      .AddTo(subscriptions);
  Record<LumLevelEvents::OnEnd>("end");

  KelMessageBus::Publish(EventManager::OnBotReachedEnd());
  deliveries.push_back("stage manager: returned");

  EXPECT_EQ(deliveries,
            (std::vector<std::string>{"referee: bot reached end", "bot 1: win or fail", "bot 2: win or fail",
                                      "fail view: delay", "end listener: fail", "end", "stage manager: returned"}));
}

// Subscribes when created, as the race components do, and ends its subscriptions when destroyed.
class StartListener final : public lb::Component {
 public:
  int starts = 0;
  void Awake() override {
    KelMessageBus::OnEvent<LumLevelEvents::OnStart>().Subscribe([this](const auto&) { ++starts; }).AddTo(disposables);
  }
  // The handler holds `this`, so the subscription has to end before the component's memory is
  // released.
  void OnDestroy() override { disposables.Dispose(); }

 private:
  CompositeDisposable disposables;
};

TEST_F(BusTest, DestroyedComponentNoLongerReceivesEvents) {
  auto& listener = world().CreateGameObject("listener").AddComponent<StartListener>();
  // A Ref turns false once its object is gone, so it can be tested after the destruction, when the
  // plain reference must no longer be used.
  lb::Ref<StartListener> handle = &listener;
  int othersReached = 0;
  KelMessageBus::OnEvent<LumLevelEvents::OnStart>()
      .Subscribe([&](const auto&) { ++othersReached; })
      .AddTo(subscriptions);
  KelMessageBus::Publish(LumLevelEvents::OnStart());
  EXPECT_EQ(listener.starts, 1);

  lb::Destroy(listener);
  // Destroy takes effect during the frame, so one step is needed before the handle is checked.
  StepFrames(1);
  ASSERT_FALSE(handle);
  KelMessageBus::Publish(LumLevelEvents::OnStart());  // would touch freed memory if still subscribed
  // The other subscriber counts both publications, which proves that the second one was really
  // delivered while the destroyed listener stayed out of it.
  EXPECT_EQ(othersReached, 2);
}

// In the first publication "first" ends `later` before its turn and subscribes `added`, which has
// to wait. In the second, `later` is disposed again with no effect, `added` is already active and
// so is not subscribed twice, and it runs after "first".
TEST_F(BusTest, HandlersMaySubscribeAndDisposeDuringAPublication) {
  Disposable later;
  Disposable added;
  KelMessageBus::OnEvent<LumLevelEvents::OnStart>()
      .Subscribe([&](const auto&) {
        deliveries.push_back("first");
        later.Dispose();
        if (!added.active())
          added = KelMessageBus::OnEvent<LumLevelEvents::OnStart>().Subscribe(
              [&](const auto&) { deliveries.push_back("added"); });
      })
      .AddTo(subscriptions);
  later =
      KelMessageBus::OnEvent<LumLevelEvents::OnStart>().Subscribe([&](const auto&) { deliveries.push_back("later"); });
  KelMessageBus::Publish(LumLevelEvents::OnStart());
  KelMessageBus::Publish(LumLevelEvents::OnStart());
  EXPECT_EQ(deliveries, (std::vector<std::string>{"first", "first", "added"}));
}

// What the referee and the level end listener publish at the end of a race, field by field:
// no delay of their own (the end views then use theirs), no effects position, the real winner.
class RaceEndPublications : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    // bot_ is still null at this point. The handler reads it when an event arrives, by which time
    // it has been set below.
    Describe<EventManager::OnBotWin>("OnBotWin", [this](const EventManager::OnBotWin& ev) {
      return std::string(ev.bot.get() == bot_ ? " bot=Bot" : " bot=other");
    });
    Describe<EventManager::OnPlayerWin>("OnPlayerWin");
    Describe<LumLevelEvents::OnFail>("OnFail");
    Describe<LumLevelEvents::OnSuccess>("OnSuccess", [](const LumLevelEvents::OnSuccess& ev) {
      return std::string(ev.EffectsPlayerPosition ? " effects at a position" : "");
    });
    Describe<LumLevelEvents::OnEnd>("OnEnd");
    // After the recorders, so nested publications read in the order they were made.
    bot_ = &world().CreateGameObject("Bot").AddComponent<BotInput>();
    world().CreateGameObject("Referee").AddComponent<GameController>();
    world().CreateGameObject("LevelFlow").AddComponent<LumLevelEndEventsListener>();
    StepFrames(1);  // the listener subscribes when it starts
  }
  void TearDown() override {
    // The recorders are dropped before the world is torn down, so nothing published during
    // teardown can reach handlers that use this fixture.
    subscriptions.Clear();
    BusTest::TearDown();
  }

  // Logs the name, then whatever `fields` adds, then " with a delay" if the event carries one. An
  // expected entry that is only the name therefore also proves that no delay was set. Without
  // `fields` the function object is empty and must not be called, hence the test before its use.
  template <class T>
  void Describe(std::string name, std::function<std::string(const T&)> fields = nullptr) {
    KelMessageBus::OnEvent<T>()
        .Subscribe([this, name, fields](const T& ev) {
          deliveries.push_back(name + (fields ? fields(ev) : "") + (ev.ShowViewDelaySeconds ? " with a delay" : ""));
        })
        .AddTo(subscriptions);
  }

  const lb::LogCapture log_;  // the listener has no load service here, and says so
  BotInput* bot_ = nullptr;
};

TEST_F(RaceEndPublications, ABotsWinFailsTheLevelWithoutADelay) {
  KelMessageBus::Publish(EventManager::OnBotReachedEnd(bot_));
  EXPECT_EQ(deliveries, (std::vector<std::string>{"OnBotWin bot=Bot", "OnFail", "OnEnd"}));
}

TEST_F(RaceEndPublications, ThePlayersWinSucceedsAtTheLevelEndWithoutADelayOrPosition) {
  // The player's win takes two events where a bot's takes one, so the list is compared only after
  // both have been published.
  KelMessageBus::Publish(EventManager::OnPlayerReachedEnd());
  KelMessageBus::Publish(EventManager::OnLevelEndEvent());
  EXPECT_EQ(deliveries, (std::vector<std::string>{"OnPlayerWin", "OnSuccess", "OnEnd"}));
}

TEST_F(BusTest, PublishingToExistingSubscribersAllocatesNothing) {
  int reached = 0;
  // Both subscriptions are made before the counted section, so that only the cost of publishing is
  // measured.
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>().Subscribe([&](const auto&) { ++reached; }).AddTo(subscriptions);
  KelMessageBus::OnEvent<EventManager::OnBotWin>().Subscribe([&](const auto&) { ++reached; }).AddTo(subscriptions);
  EXPECT_NO_ALLOCATIONS(KelMessageBus::Publish(LumLevelEvents::OnSuccess());
                        KelMessageBus::Publish(EventManager::OnBotWin()));
  EXPECT_EQ(reached, 2);
}

}  // namespace

}  // namespace lb::game
