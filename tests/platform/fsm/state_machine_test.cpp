/*
 * Drives a state machine over four components and checks which state ends up enabled and in what
 * order entries and exits run. Entering a state shows up as its component being enabled and
 * leaving it as being disabled, so the states simply log from OnEnable and OnDisable. The table
 * cases attach reactions that call SwitchTo again from inside those handlers, which makes the log
 * show the nesting. The remaining tests cover the previous state and states that have been
 * destroyed.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/fsm/StateMachine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::GameObject;
using lb::StateMachine;

// Records its entry ("A.enter") and exit ("A.exit"); a reaction may run inside either, after
// which the rest of the handler is recorded too ("A.enter.done").
class RecordingState : public lb::Component {
 public:
  RecordingState(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  std::function<void()> onEnter;
  std::function<void()> onExit;

  void OnEnable() override { Handle("enter", onEnter); }
  void OnDisable() override { Handle("exit", onExit); }

 private:
  // The plain entry is written before the reaction runs, so whatever a nested switch logs lands
  // between it and the matching ".done" entry. Without a reaction there is no ".done" at all.
  void Handle(const std::string& what, const std::function<void()>& reaction) {
    log_.push_back(tag_ + "." + what);
    if (!reaction) return;
    reaction();
    log_.push_back(tag_ + "." + what + ".done");
  }
  std::vector<std::string>& log_;
  std::string tag_;
};

// The values double as indices into the states array, and kStateCount, being last, gives its size.
enum StateId { A, B, C, Idle, kStateCount };
enum class When { OnEnter, OnExit };

// A state that switches the machine to another one from inside its entry or exit.
struct Reaction {
  StateId state;
  When when;
  StateId switchTo;
};

struct SwitchCase {
  const char* name;
  std::vector<Reaction> reactions;
  std::vector<StateId> switches;
  std::vector<std::string> expectedLog;
  StateId expectedCurrent;
};

class StateMachineTest : public lb::testing::EngineTest {
 protected:
  // The states start disabled on one object, as a bot's state components do.
  void SetUp() override {
    EngineTest::SetUp();
    // The object stays dormant while its components are added and disabled. Were it awake, adding
    // them would enable them at once and put entries in the log before the test begins.
    GameObject& bot = world().CreateDormantGameObject("bot");
    const std::array<const char*, kStateCount> tags{"A", "B", "C", "Idle"};
    for (std::size_t i = 0; i < kStateCount; ++i) {
      states[i] = &bot.AddComponent<RecordingState>(log, tags[i]);
      states[i]->set_enabled(false);
    }
    world().Awaken(bot);
  }

  RecordingState& state(StateId id) { return *states[id]; }

  ::testing::AssertionResult OnlyEnabled(const RecordingState* expected) {
    // Passing null demands that all states are disabled, because no state then equals the expected
    // one.
    for (const RecordingState* s : states)
      if (s->enabled() != (s == expected))
        return ::testing::AssertionFailure() << "only the current state may be enabled, and it must be";
    return ::testing::AssertionSuccess();
  }

  std::vector<std::string> log;  // outlives the states that write to it
  std::array<RecordingState*, kStateCount> states{};
  StateMachine<RecordingState> machine;
};

class StateMachineSwitch : public StateMachineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StateMachineSwitch, EntersLeavesAndLetsTheLatestSwitchWin) {
  for (const Reaction& r : GetParam().reactions) {
    // The target is copied into the closure, since the loop variable is gone by the time the
    // reaction runs.
    auto react = [this, to = r.switchTo] { machine.SwitchTo(state(to)); };
    (r.when == When::OnEnter ? state(r.state).onEnter : state(r.state).onExit) = react;
  }
  for (StateId id : GetParam().switches) machine.SwitchTo(state(id));

  EXPECT_EQ(log, GetParam().expectedLog);
  EXPECT_EQ(machine.current(), &state(GetParam().expectedCurrent));
  EXPECT_TRUE(OnlyEnabled(machine.current()));
}

// In "SwitchFromAnEntryActionWins" enabling A logs "A.enter", its reaction switches to Idle,
// giving "A.exit" and "Idle.enter", and only then does A's handler finish with "A.enter.done".
// When an exit reaction picks C during a switch from A to B, B is never entered. An exit reaction
// that asks for the state being left changes nothing, so the outer switch goes on to B.
INSTANTIATE_TEST_SUITE_P(
    Fsm, StateMachineSwitch,
    ::testing::Values(
        SwitchCase{"FirstSwitchOnlyEnters", {}, {A}, {"A.enter"}, A},
        SwitchCase{"SwitchLeavesThenEnters", {}, {A, B}, {"A.enter", "A.exit", "B.enter"}, B},
        SwitchCase{"SwitchToTheCurrentStateDoesNothing", {}, {A, A}, {"A.enter"}, A},
        SwitchCase{"SwitchFromAnEntryActionWins",
                   {{A, When::OnEnter, Idle}},
                   {A},
                   {"A.enter", "A.exit", "Idle.enter", "A.enter.done"},
                   Idle},
        SwitchCase{"NestedEntrySwitchesChain",
                   {{A, When::OnEnter, B}, {B, When::OnEnter, Idle}},
                   {C, A},
                   {"C.enter", "C.exit", "A.enter", "A.exit", "B.enter", "B.exit", "Idle.enter", "B.enter.done",
                    "A.enter.done"},
                   Idle},
        SwitchCase{
            "EntryActionSwitchingToItselfDoesNothing", {{A, When::OnEnter, A}}, {A}, {"A.enter", "A.enter.done"}, A},
        SwitchCase{"SwitchFromAnExitActionWins",
                   {{A, When::OnExit, C}},
                   {A, B},
                   {"A.enter", "A.exit", "C.enter", "A.exit.done"},
                   C},
        SwitchCase{"ExitActionSwitchingBackToTheLeavingStateDoesNothing",
                   {{A, When::OnExit, A}},
                   {A, B},
                   {"A.enter", "A.exit", "A.exit.done", "B.enter"},
                   B}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(StateMachineTest, StartsWithNoStateAndRemembersTheOneLeft) {
  EXPECT_EQ(machine.current(), nullptr);
  EXPECT_EQ(machine.previous(), nullptr);
  machine.SwitchTo(state(A));
  machine.SwitchTo(state(B));
  EXPECT_EQ(machine.previous(), &state(A));
  EXPECT_TRUE(machine.IsCurrent(state(B)));
}

TEST_F(StateMachineTest, DestroyedCurrentStateIsSimplyReplaced) {
  machine.SwitchTo(state(A));
  lb::Destroy(state(A));
  // The frame has to end before the component is really gone; the machine must then report no
  // current state rather than a stale pointer.
  StepFrames(1);
  EXPECT_EQ(machine.current(), nullptr);
  // Drops what A logged up to its destruction, so the check below shows that the next switch only
  // enters B and does not try to leave A.
  log.clear();
  machine.SwitchTo(state(B));
  EXPECT_EQ(log, (std::vector<std::string>{"B.enter"}));
}

TEST_F(StateMachineTest, SwitchToADestroyedStateIsRefusedWithAnError) {
  machine.SwitchTo(state(A));
  lb::LogCapture captured;
  lb::Destroy(state(B));
  // No frame has passed since the Destroy call, so B counts as destroyed from that call on and not
  // just from the end of the frame. The refused switch leaves A current.
  machine.SwitchTo(state(B));
  EXPECT_EQ(machine.current(), &state(A));
  EXPECT_TRUE(captured.Contains(lb::LogLevel::Error, "destroyed"));
}

}  // namespace
