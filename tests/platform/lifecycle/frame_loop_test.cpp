/*
 * Checks the order in which a World calls component handlers, runs hooks and tears things down.
 * Most of it is a table of small scenarios: each one acts on the current world, components write
 * "tag.handler" entries into a shared log, and the log must match exactly. Within a frame the
 * order is Start, FixedUpdate, Update, LateUpdate and then pending destruction, with hooks placed
 * between these phases. Further tests check which passes a class takes part in, that steady frames
 * do not allocate, how time is counted, and how a world's services live and die.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"

namespace {

using lb::World;

// Notes handler calls as "<tag>.<handler>"; it has no loop handlers of its own.
class Recorder : public lb::Component {
 public:
  // Holds the log by reference, so the log must live longer than the component, which may still
  // write to it while it is being destroyed.
  Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

 protected:
  void Note(const char* handler) { log_.push_back(tag_ + "." + handler); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

// Records every handler call.
class Probe : public Recorder {
 public:
  using Recorder::Recorder;
  // The optional reactions run after the handler has been noted, so anything they trigger appears
  // in the log behind the handler that caused it.
  std::function<void(Probe&)> onAwake;
  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;

  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
};

// Takes part in the Update pass alone, which lets the tests see that the other passes leave it
// out.
class UpdateOnly : public Recorder {
 public:
  using Recorder::Recorder;
  void Update() override { Note("Update"); }
};

class PhysicsAndLate : public Recorder {
 public:
  using Recorder::Recorder;
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
};

// Its every-frame handler comes from the class between it and Component.
class InheritsUpdate : public UpdateOnly {
 public:
  using UpdateOnly::UpdateOnly;
};

// Overrides where the engine cannot name it.
class HiddenUpdate : public Recorder {
 public:
  using Recorder::Recorder;

 private:
  // Private here, so code outside the class cannot name it, yet a virtual call through the base
  // still reaches it. The engine has to detect the override without naming this member.
  void Update() override { Note("Update"); }
};

// Made by the component registry, which needs a default constructor.
class Ticker : public lb::Component {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

constexpr double kFixedFrame = 0.02;  // exactly one physics step per frame

// The scenario fills the log itself, adding marks such as "-frame-" between its actions, so the
// expected list also shows in which action a handler ran.
struct FrameLoopCase {
  const char* name;
  std::function<void(std::vector<std::string>& log)> act;
  std::vector<std::string> expected;
};

class FrameLoopOrder : public ::testing::TestWithParam<FrameLoopCase> {
 protected:
  // A fresh world keeps objects of an earlier scenario out of this one's log.
  void SetUp() override { World::Reset(); }
  // Resetting here destroys the components while the log still exists; GoogleTest destroys the
  // fixture's members only after TearDown.
  void TearDown() override { World::Reset(); }
  std::vector<std::string> log;  // outlives the probes that write to it
};

TEST_P(FrameLoopOrder, CallsHandlersInEngineOrder) {
  GetParam().act(log);
  EXPECT_EQ(log, GetParam().expected);
}

// Looked up on each call, because the scenarios are built when the suite is registered but must
// act on the world that is current when they run.
World& world() { return World::Current(); }

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, FrameLoopOrder,
    ::testing::Values(
        FrameLoopCase{"AddedToActiveObject",
                      [](auto& log) {
                        // Awake and OnEnable run inside AddComponent, ahead of the first mark.
                        // Start waits for the first frame and is absent from the second.
                        world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                      },
                      {"a.Awake", "a.OnEnable", "-frame-", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                       "-frame-", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        FrameLoopCase{"AddedToInactiveObjectWaitsForActivation",
                      [](auto& log) {
                        auto& go = world().CreateGameObject("a");
                        // Switched off before the component is added, so not even Awake runs and
                        // the whole frame at the first Step logs nothing. Activation then brings
                        // Awake and OnEnable, and Start follows in the next frame.
                        go.SetActive(false);
                        go.AddComponent<Probe>(log, "a");
                        world().Step(kFixedFrame);
                        log.push_back("-activate-");
                        go.SetActive(true);
                        world().Step(kFixedFrame);
                      },
                      {"-activate-", "a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        FrameLoopCase{"DisabledBeforeFirstFrameStartsOnceEnabled",
                      [](auto& log) {
                        auto& probe = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        // The component has woken but not started when it is disabled. Start stays
                        // pending through the skipped frame, runs once after enabling, and does
                        // not come back in the last frame.
                        probe.set_enabled(false);
                        world().Step(kFixedFrame);
                        log.push_back("-enable-");
                        probe.set_enabled(true);
                        world().Step(kFixedFrame);
                        world().Step(kFixedFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.OnDisable", "-enable-", "a.OnEnable", "a.Start", "a.FixedUpdate",
                       "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        FrameLoopCase{"NoFixedStepWhenTheFrameIsShorterThanTheStep",
                      [](auto& log) {
                        world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        // Half a physics step of 0.02 s: the first frame has too little time for a
                        // FixedUpdate, and the second brings the sum to 0.02 and gets one.
                        world().Step(0.01);
                        log.push_back("-frame-");
                        world().Step(0.01);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "-frame-", "a.FixedUpdate",
                       "a.Update", "a.LateUpdate"}},
        FrameLoopCase{"DestroyDisablesAtOnceAndDestroysAtEndOfFrame",
                      [](auto& log) {
                        auto& go = world().CreateGameObject("a");
                        go.AddComponent<Probe>(log, "a");
                        world().Step(kFixedFrame);
                        log.push_back("-destroy-");
                        // OnDisable runs inside this call, before the next mark. OnDestroy waits
                        // for the end of the following frame, in which the object gets no other
                        // handler, and the frame after that is silent.
                        lb::Destroy(go);
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                        world().Step(kFixedFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "-destroy-",
                       "a.OnDisable", "-frame-", "a.OnDestroy"}},
        FrameLoopCase{"DeactivatingAParentDisablesParentFirst",
                      [](auto& log) {
                        auto& parent = world().CreateGameObject("p");
                        auto& child = world().CreateGameObject("c");
                        child.transform().SetParent(&parent.transform());
                        parent.AddComponent<Probe>(log, "p");
                        child.AddComponent<Probe>(log, "c");
                        log.push_back("-off-");
                        // The change travels from parent to child both when switching off and when
                        // switching on. Neither object wakes a second time; only the enable
                        // handlers repeat.
                        parent.SetActive(false);
                        log.push_back("-on-");
                        parent.SetActive(true);
                      },
                      {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "-off-", "p.OnDisable", "c.OnDisable", "-on-",
                       "p.OnEnable", "c.OnEnable"}},
        FrameLoopCase{"ChildOfInactiveParentWakesWithIt",
                      [](auto& log) {
                        auto& parent = world().CreateGameObject("p");
                        parent.SetActive(false);
                        auto& child = world().CreateGameObject("c");
                        // The child is active in itself but sits under an inactive parent when the
                        // probe is added, so its Awake has to wait for the parent.
                        child.transform().SetParent(&parent.transform());
                        child.AddComponent<Probe>(log, "c");
                        log.push_back("-on-");
                        parent.SetActive(true);
                      },
                      {"-on-", "c.Awake", "c.OnEnable"}},
        FrameLoopCase{"DuplicateDestroyingItselfInAwakeIsNeverEnabled",
                      [](auto& log) {
                        auto& go = world().CreateGameObject("dup");
                        go.SetActive(false);
                        auto& probe = go.AddComponent<Probe>(log, "dup");
                        // Destroying the object from its own Awake cancels the enabling that would
                        // follow. Since it was never enabled there is no OnDisable either, just
                        // OnDestroy once the frame ends.
                        probe.onAwake = [](Probe& self) { lb::Destroy(self.gameObject()); };
                        go.SetActive(true);
                        world().Step(kFixedFrame);
                      },
                      {"dup.Awake", "dup.OnDestroy"}},
        FrameLoopCase{"QuitSendsQuitThenDestroysEverything",
                      [](auto& log) {
                        world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        auto& b = world().CreateGameObject("b");
                        // Surviving scene loads does not spare an object from quitting. Both
                        // probes hear OnApplicationQuit before either is torn down, and then a is
                        // disabled and destroyed completely before b's turn.
                        world().DontDestroyOnLoad(b);
                        b.AddComponent<Probe>(log, "b");
                        world().Step(kFixedFrame);
                        log.push_back("-quit-");
                        world().Quit();
                      },
                      {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate",
                       "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "-quit-",
                       "a.OnApplicationQuit", "b.OnApplicationQuit", "a.OnDisable", "a.OnDestroy", "b.OnDisable",
                       "b.OnDestroy"}},
        FrameLoopCase{"EachPassVisitsTheClassesWithItsHandlerInCreationOrder",
                      [](auto& log) {
                        // Five classes with different handlers are created in the order a to e.
                        // Each pass keeps that order but skips those without its handler:
                        // FixedUpdate visits b and c, Update visits a, b, d and e. Both the
                        // inherited Update of d and the private one of e must be called.
                        world().CreateGameObject("a").AddComponent<UpdateOnly>(log, "a");
                        world().CreateGameObject("b").AddComponent<Probe>(log, "b");
                        world().CreateGameObject("c").AddComponent<PhysicsAndLate>(log, "c");
                        world().CreateGameObject("d").AddComponent<InheritsUpdate>(log, "d");
                        world().CreateGameObject("e").AddComponent<HiddenUpdate>(log, "e");
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                      },
                      {"b.Awake", "b.OnEnable", "-frame-", "b.Start", "b.FixedUpdate", "c.FixedUpdate", "a.Update",
                       "b.Update", "d.Update", "e.Update", "b.LateUpdate", "c.LateUpdate"}},
        FrameLoopCase{"EnabledLaterStartInCreationOrderAndOnlyOnce",
                      [](auto& log) {
                        auto& a = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        a.set_enabled(false);
                        world().CreateGameObject("b").AddComponent<Probe>(log, "b");
                        auto& c = world().CreateGameObject("c").AddComponent<Probe>(log, "c");
                        c.set_enabled(false);
                        world().Step(kFixedFrame);
                        // Drops the waking and the first frame, in which only b ran, so that the
                        // log starts with the enabling below.
                        log.clear();
                        // Enabled in the order c, a, yet they start as a, c: the order of creation
                        // decides, not the order of enabling.
                        c.set_enabled(true);
                        a.set_enabled(true);
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                        // Switching an already started component off and on repeats OnDisable and
                        // OnEnable but must not bring a second Start.
                        a.set_enabled(false);
                        a.set_enabled(true);
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                      },
                      {"c.OnEnable", "a.OnEnable", "-frame-", "a.Start", "c.Start", "a.FixedUpdate", "b.FixedUpdate",
                       "c.FixedUpdate", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                       "c.LateUpdate", "a.OnDisable", "a.OnEnable", "-frame-", "a.FixedUpdate", "b.FixedUpdate",
                       "c.FixedUpdate", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                       "c.LateUpdate"}},
        FrameLoopCase{"AddedByAStartHandlerStartsInTheSameFrame",
                      [](auto& log) {
                        auto& a = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        // The component b is added while Start handlers are being called. It is
                        // still started in that same round and then joins all later passes of the
                        // frame.
                        a.onStart = [&log](Probe&) { world().CreateGameObject("b").AddComponent<Probe>(log, "b"); };
                        world().Step(kFixedFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "b.Awake", "b.OnEnable", "b.Start", "a.FixedUpdate",
                       "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        FrameLoopCase{"EnabledByAStartHandlerStartsInThatPassOnlyWhenCreatedLater",
                      [](auto& log) {
                        // Created before a, so the first round of starts has already gone past x
                        // when a's handler enables it, while c still lies ahead. So c starts at
                        // once and gets its FixedUpdate, whereas x misses the physics pass and
                        // starts just ahead of the Update calls.
                        auto& earlier = world().CreateGameObject("x").AddComponent<Probe>(log, "x");
                        earlier.set_enabled(false);
                        auto& a = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        auto& later = world().CreateGameObject("c").AddComponent<Probe>(log, "c");
                        later.set_enabled(false);
                        a.onStart = [&earlier, &later](Probe&) {
                          earlier.set_enabled(true);
                          later.set_enabled(true);
                        };
                        log.clear();
                        world().Step(kFixedFrame);
                      },
                      {"a.Start", "x.OnEnable", "c.OnEnable", "c.Start", "a.FixedUpdate", "c.FixedUpdate", "x.Start",
                       "x.Update", "a.Update", "c.Update", "x.LateUpdate", "a.LateUpdate", "c.LateUpdate"}},
        FrameLoopCase{"AddedByAnUpdateHandlerStartsNextFrame",
                      [](auto& log) {
                        auto& a = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        // The flag lives inside the closure, so b is added in the first frame
                        // only. It wakes at once, but gets neither Update nor LateUpdate in that
                        // frame; its Start comes at the beginning of the next.
                        a.onUpdate = [&log, added = false](Probe&) mutable {
                          if (added) return;
                          added = true;
                          world().CreateGameObject("b").AddComponent<Probe>(log, "b");
                        };
                        world().Step(kFixedFrame);
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable",
                       "a.LateUpdate", "-frame-", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                       "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        FrameLoopCase{"DestroyedMidPassMissesTheRestAndTheOthersKeepTheirOrder",
                      [](auto& log) {
                        auto& a = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        auto& b = world().CreateGameObject("b");
                        b.AddComponent<Probe>(log, "b");
                        world().CreateGameObject("c").AddComponent<Probe>(log, "c");
                        world().Step(kFixedFrame);
                        // Attached after a first full frame, so all three probes have started and
                        // the destruction falls in a steady frame. The object b is disabled on the
                        // spot and misses its own Update, c still gets its turn, and b's OnDestroy
                        // comes after the LateUpdate pass.
                        a.onUpdate = [&b, done = false](Probe&) mutable {
                          if (done) return;
                          done = true;
                          lb::Destroy(b);
                        };
                        log.clear();
                        world().Step(kFixedFrame);
                        log.push_back("-frame-");
                        world().Step(kFixedFrame);
                      },
                      {"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update", "b.OnDisable", "c.Update",
                       "a.LateUpdate", "c.LateUpdate", "b.OnDestroy", "-frame-", "a.FixedUpdate", "c.FixedUpdate",
                       "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
        FrameLoopCase{"SceneUnloadedMidPassLeavesTheRestOfThePass",
                      [](auto& log) {
                        lb::Scene& other = world().CreateScene("Other");
                        world().CreateGameObject("b1", &other).AddComponent<Probe>(log, "b1");
                        world().CreateGameObject("b2", &other).AddComponent<Probe>(log, "b2");
                        auto& a = world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        world().CreateGameObject("c").AddComponent<Probe>(log, "c");
                        world().Step(kFixedFrame);
                        // Unloading a scene destroys its objects immediately, inside the running
                        // Update pass, unlike Destroy, which waits for the end of the frame. The
                        // objects b1 and b2 stand before a in the order, so removing them mid-pass
                        // must not shift the walk and make it skip c.
                        a.onUpdate = [&other, done = false](Probe&) mutable {
                          if (done) return;
                          done = true;
                          world().UnloadScene(other);
                        };
                        log.clear();
                        world().Step(kFixedFrame);
                      },
                      {"b1.FixedUpdate", "b2.FixedUpdate", "a.FixedUpdate", "c.FixedUpdate", "b1.Update", "b2.Update",
                       "a.Update", "b1.OnDisable", "b1.OnDestroy", "b2.OnDisable", "b2.OnDestroy", "c.Update",
                       "a.LateUpdate", "c.LateUpdate"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class Hooks : public lb::testing::EngineTest {
 protected:
  std::vector<std::string> log;
};

TEST_F(Hooks, RunInPhaseOrderAroundTheHandlers) {
  world().CreateGameObject("a").AddComponent<Probe>(log, "a");
  log.clear();
  // The hooks are deliberately added out of order. The phase decides first, so the one for the end
  // of the frame runs last although it was added first; within AfterUpdate the order values put
  // routines before tweens.
  world().AddHook(lb::FramePhase::EndOfFrame, 0, [&] { log.push_back("end"); });
  world().AddHook(lb::FramePhase::AfterUpdate, lb::frame_order::kTweens, [&] { log.push_back("tweens"); });
  world().AddHook(lb::FramePhase::AfterUpdate, lb::frame_order::kRoutines, [&] { log.push_back("routines"); });
  world().AddHook(lb::FramePhase::PhysicsStep, 0, [&] { log.push_back("physics"); });
  world().AddHook(lb::FramePhase::SceneLoads, 0, [&] { log.push_back("loads"); });
  world().Step(kFixedFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"loads", "a.Start", "a.FixedUpdate", "physics", "a.Update", "routines",
                                           "tweens", "a.LateUpdate", "end"}));
}

TEST_F(Hooks, MayRemoveThemselvesWhileRunning) {
  int runs = 0;
  // Declared on its own line because the hook captures it by reference and needs the id that
  // AddHook returns only afterwards.
  lb::World::HookId id = 0;
  id = world().AddHook(lb::FramePhase::AfterUpdate, 0, [&] {
    ++runs;
    world().RemoveHook(id);
  });
  world().Step(kFixedFrame);
  // The second frame shows that the removal lasted, since the count must still be 1.
  world().Step(kFixedFrame);
  EXPECT_EQ(runs, 1);
}

// A deactivation listener that leaves while being told must not make the next one miss it.
TEST_F(Hooks, DeactivationListenersMayLeaveWhileBeingTold) {
  lb::World::HookId first = 0;
  first = world().AddDeactivationListener([&](lb::GameObject& object) {
    log.push_back("first " + std::string(object.name()));
    // Leaves in the middle of being told about a. The second listener must still hear about a, and
    // only the second one hears about b.
    world().RemoveDeactivationListener(first);
  });
  const lb::World::HookId second = world().AddDeactivationListener(
      [&](lb::GameObject& object) { log.push_back("second " + std::string(object.name())); });
  world().CreateGameObject("a").SetActive(false);
  world().CreateGameObject("b").SetActive(false);
  world().RemoveDeactivationListener(second);
  EXPECT_EQ(log, (std::vector<std::string>{"first a", "second a", "second b"}));
}

TEST_F(Hooks, AddedWhileRunningJoinAfterwardsAndNoneRunsTwice) {
  int early = 0;
  int late = 0;
  // The hook added from inside has order 0 and so sorts ahead of the running one at 10. It must
  // wait for the next frame, and squeezing it in ahead must not make the running hook be visited
  // twice.
  world().AddHook(lb::FramePhase::AfterUpdate, 10, [&] {
    ++late;
    if (late == 1) world().AddHook(lb::FramePhase::AfterUpdate, 0, [&] { ++early; });
  });
  world().Step(kFixedFrame);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(early, 0);
  world().Step(kFixedFrame);
  EXPECT_EQ(late, 2);
  EXPECT_EQ(early, 1);
}

TEST_F(Hooks, RootsWokenTogetherSeeEachOtherInTheirCreationHandlers) {
  auto& first = world().CreateDormantGameObject("first");
  auto& second = world().CreateDormantGameObject("second");
  auto& probe = first.AddComponent<Probe>(log, "first");
  second.AddComponent<Probe>(log, "second");
  bool sawSecond = false;
  // Asks from within the first object's Awake whether the second is already active.
  probe.onAwake = [&](Probe&) { sawSecond = second.activeInHierarchy(); };
  // All roots passed together become active before the first Awake runs. The handlers still go
  // root by root: the first gets both Awake and OnEnable before the second gets either.
  world().Awaken({&first, &second});
  EXPECT_TRUE(sawSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

class Passes : public lb::testing::EngineTest {};

TEST_F(Passes, TakeTheHandlersTheClassOrABaseBetweenOverrides) {
  using namespace lb::loop_handlers;
  // The set of handlers is worked out from the class as flags, and 0 means that it takes part in
  // no pass of the loop.
  EXPECT_EQ(lb::LoopHandlersOf<Recorder>(), 0);
  EXPECT_EQ(lb::LoopHandlersOf<UpdateOnly>(), kUpdate);
  EXPECT_EQ(lb::LoopHandlersOf<PhysicsAndLate>(), kFixedUpdate | kLateUpdate);
  EXPECT_EQ(lb::LoopHandlersOf<InheritsUpdate>(), kUpdate);
  EXPECT_EQ(lb::LoopHandlersOf<HiddenUpdate>(), kUpdate);
  EXPECT_EQ(lb::LoopHandlersOf<Probe>(), kAll);
}

TEST_F(Passes, ComponentsMadeFromDataKnowTheirHandlersAndUntypedOnesTakePartInEveryPass) {
  auto& registry = lb::ComponentRegistry::Current();
  registry.Register<Ticker>("Ticker");
  // The registry builds the component from its registered class, so it knows that Ticker overrides
  // Update alone.
  auto fromData = registry.Find("Ticker")->CreateComponent();
  EXPECT_EQ(fromData->loopHandlers(), lb::loop_handlers::kUpdate);
  auto& object = world().CreateGameObject("o");
  auto& loaded = static_cast<Ticker&>(object.AddComponent(std::move(fromData)));
  // Handing it over as a plain Component pointer hides the class from AddComponent. Not knowing
  // which handlers exist, the engine puts it into all passes, which is slower but misses nothing.
  auto& untyped = static_cast<Ticker&>(object.AddComponent(std::unique_ptr<lb::Component>(std::make_unique<Ticker>())));
  EXPECT_EQ(untyped.loopHandlers(), lb::loop_handlers::kAll);
  StepFrames(2);
  // Two frames give two ticks either way, so being listed in all passes does not call Update more
  // than once per frame.
  EXPECT_EQ(loaded.ticks, 2);
  EXPECT_EQ(untyped.ticks, 2);
}

TEST_F(Passes, SteadyFramesAllocateNothingEvenWhileObjectsAreDestroyed) {
  // Objects destroyed before hand their handle slots on, as in a race already under way.
  for (int i = 0; i < 30; ++i) lb::Destroy(world().CreateGameObject("gone").AddComponent<Ticker>().gameObject());
  // Ends the frame so that the destroyed objects are really gone before the new ones are created.
  StepFrames(1);
  std::vector<lb::GameObject*> doomed;
  for (int i = 0; i < 300; ++i) world().CreateGameObject("ticker").AddComponent<Ticker>();
  // These are disabled before their first frame, so they stay in the world without having started.
  for (int i = 0; i < 100; ++i) world().CreateGameObject("never enabled").AddComponent<Ticker>().set_enabled(false);
  for (int i = 0; i < 30; ++i) {
    // Collected before measuring, because growing this vector would itself allocate.
    doomed.push_back(&world().CreateGameObject("doomed"));
    doomed.back()->AddComponent<Ticker>();
  }
  // Start calls and first-time growth of internal storage belong to these two frames, outside the
  // measured part.
  StepFrames(2);
  EXPECT_NO_ALLOCATIONS(for (lb::GameObject* object
                             : doomed) {
    // One object goes per frame for thirty frames, so both the destruction and the closing of gaps
    // in the passes are covered by the count.
    lb::Destroy(*object);
    StepFrames(1);
  });
}

TEST(FrameCounter, CountsFramesAndTimeScaleStopsScaledTimeOnly) {
  World::Reset();
  auto& time = world().time();
  time.set_timeScale(0);
  // Each step of 0.5 s is clipped to 1/3 s, so three of them add up to 1.0 s of unscaled time.
  // Scaled time stays at 0, but the frames are still counted.
  for (int i = 0; i < 3; ++i) world().Step(0.5);
  EXPECT_EQ(time.frameCount(), 3);
  EXPECT_FLOAT_EQ(time.time(), 0.0f);
  EXPECT_NEAR(time.unscaledTime(), 1.0, 1e-6);  // frames longer than 1/3 s are clipped
}

}  // namespace

namespace services {

// Counts its lives; its destructor may reach for another service, as teardown code does.
struct Tally : lb::WorldService {
  // The counters are static and shared by all worlds, while the value belongs to a single
  // instance; that is how the test tells worlds apart yet counts lives overall.
  explicit Tally(World&) { ++made; }
  ~Tally() override { ++gone; }
  int value = 0;
  static inline int made = 0;
  static inline int gone = 0;
};
struct AsksOnTheWayOut : lb::WorldService {
  // Only stores the world and does not ask for Tally here, so the test decides which of the two
  // services is created first.
  explicit AsksOnTheWayOut(World& world) : world_(world) {}
  ~AsksOnTheWayOut() override { seen = world_.Service<Tally>().value; }
  World& world_;
  // Starts at -1, a value a fresh Tally does not have, so that a destructor which never ran cannot
  // pass for one that read 0.
  static inline int seen = -1;
};

TEST(Services, EachWorldHasItsOwnAndOneAskedForWhileItClosesIsALiveOne) {
  // Static counters outlast a test run, so repeating the test in one process needs them back at
  // zero.
  Tally::made = Tally::gone = 0;
  {
    // Both worlds end with this inner scope, which lets their destructors finish before the checks
    // below it.
    World first;
    World second;
    first.Service<AsksOnTheWayOut>();  // made before Tally, so it goes after it
    first.Service<Tally>().value = 1;
    second.Service<Tally>().value = 2;
    EXPECT_EQ(first.Service<Tally>().value, 1);
    EXPECT_EQ(second.FindService<Tally>()->value, 2);
    EXPECT_EQ(first.FindService<AsksOnTheWayOut>(), &first.Service<AsksOnTheWayOut>());
    // FindService only looks and returns null for a service not made yet, whereas Service creates
    // it on first request.
    EXPECT_EQ(second.FindService<AsksOnTheWayOut>(), nullptr);
  }
  // The first world's Tally was gone when AsksOnTheWayOut asked: it got a fresh one, not the old.
  EXPECT_EQ(AsksOnTheWayOut::seen, 0);
  // One Tally for each world plus the one made while the first world was closing. The equal count
  // of destructions shows that the late one was cleaned up too.
  EXPECT_EQ(Tally::made, 3);
  EXPECT_EQ(Tally::gone, 3);
}

}  // namespace services
