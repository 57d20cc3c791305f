#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "platform/lifecycle/World.h"

namespace {

using lb::World;

// Records every handler call as "<tag>.<handler>".
class Probe : public lb::Component {
 public:
  Probe(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  std::function<void(Probe&)> onAwake;

  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  void Note(const char* handler) { log_.push_back(tag_ + "." + handler); }
  std::vector<std::string>& log_;
  std::string tag_;
};

constexpr double kFixedFrame = 0.02;  // exactly one physics step per frame

struct FrameLoopCase {
  const char* name;
  std::function<void(std::vector<std::string>& log)> act;
  std::vector<std::string> expected;
};

class FrameLoopOrder : public ::testing::TestWithParam<FrameLoopCase> {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
  std::vector<std::string> log;  // outlives the probes that write to it
};

TEST_P(FrameLoopOrder, CallsHandlersInEngineOrder) {
  GetParam().act(log);
  EXPECT_EQ(log, GetParam().expected);
}

World& world() { return World::Current(); }

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, FrameLoopOrder,
    ::testing::Values(
        FrameLoopCase{"AddedToActiveObject",
                      [](auto& log) {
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
                        probe.onAwake = [](Probe& self) { lb::Destroy(self.gameObject()); };
                        go.SetActive(true);
                        world().Step(kFixedFrame);
                      },
                      {"dup.Awake", "dup.OnDestroy"}},
        FrameLoopCase{"QuitSendsQuitThenDestroysEverything",
                      [](auto& log) {
                        world().CreateGameObject("a").AddComponent<Probe>(log, "a");
                        auto& b = world().CreateGameObject("b");
                        world().DontDestroyOnLoad(b);
                        b.AddComponent<Probe>(log, "b");
                        world().Step(kFixedFrame);
                        log.push_back("-quit-");
                        world().Quit();
                      },
                      {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate",
                       "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "-quit-",
                       "a.OnApplicationQuit", "b.OnApplicationQuit", "a.OnDisable", "a.OnDestroy", "b.OnDisable",
                       "b.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

class Hooks : public lb::testing::EngineTest {
 protected:
  std::vector<std::string> log;
};

TEST_F(Hooks, RunInPhaseOrderAroundTheHandlers) {
  world().CreateGameObject("a").AddComponent<Probe>(log, "a");
  log.clear();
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
  lb::World::HookId id = 0;
  id = world().AddHook(lb::FramePhase::AfterUpdate, 0, [&] {
    ++runs;
    world().RemoveHook(id);
  });
  world().Step(kFixedFrame);
  world().Step(kFixedFrame);
  EXPECT_EQ(runs, 1);
}

TEST_F(Hooks, AddedWhileRunningJoinAfterwardsAndNoneRunsTwice) {
  int early = 0;
  int late = 0;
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
  probe.onAwake = [&](Probe&) { sawSecond = second.activeInHierarchy(); };
  world().Awaken({&first, &second});
  EXPECT_TRUE(sawSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST(FrameCounter, CountsFramesAndTimeScaleStopsScaledTimeOnly) {
  World::Reset();
  auto& time = world().time();
  time.set_timeScale(0);
  for (int i = 0; i < 3; ++i) world().Step(0.5);
  EXPECT_EQ(time.frameCount(), 3);
  EXPECT_FLOAT_EQ(time.time(), 0.0f);
  EXPECT_NEAR(time.unscaledTime(), 1.0, 1e-6);  // frames longer than 1/3 s are clipped
}

}  // namespace
