/*
 * Exercises the animator at run time: state changes, parameters, triggers, state behaviours, time
 * modes, allocation, and the parser's error messages. Most tests make an animator on the game's
 * Character asset or on inline JSON, set parameters, step whole frames and then ask which state
 * layer 0 is in. Parameter changes take effect when a frame is stepped, so a check on the state
 * normally follows StepFrames. Entries into states are recorded in static tallies, which outlive a
 * single test and therefore need resetting. The parser tests at the end call the controller
 * directly and need no world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {

using lb::Animator;
using lb::AnimatorController;
using lb::AnimatorStateInfo;
using lb::LogCapture;
using lb::LogLevel;
using lb::StateMachineBehaviour;
using lb::StateMachineBehaviours;

// StepSeconds divides by this, so its results are right only while StepFrames advances the same
// amount per frame.
constexpr double kFrame = 1.0 / 60.0;

// Counts the entries of the state it is attached to; every instance reports to one tally.
struct EnterTally {
  // Static, so it would carry over from test to test; the fixture's SetUp clears it.
  static inline std::vector<std::string> entered;
};
class CountingBehaviour : public StateMachineBehaviour {
 public:
  // The state is identified by matching candidate names with IsName, and the entry is stored as
  // "Hero:Idle". A state missing from the list is entered without leaving a trace, so extend the
  // list when a test needs another name.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int /*layer*/) override {
    for (const auto& name : {"Idle", "Run", "Dance", "Hit Reaction", "Death", "A", "B"})
      if (state.IsName(name)) EnterTally::entered.push_back(animator.gameObject().name() + ":" + name);
  }
};

// Counts entries without allocating, for the allocation check.
class QuietBehaviour : public StateMachineBehaviour {
 public:
  // SetUp does not clear this count; a test that uses it must set it to 0 itself.
  static inline int entries = 0;
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++entries; }
};

class AnimatorTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EnterTally::entered.clear();
    lb::RegisterAnimationComponents(lb::ComponentRegistry::Current());
    // The game registers its own idle picker; here a counter stands in for it.
    world().Service<StateMachineBehaviours>().Register<CountingBehaviour>("RandomIdle");
    world().Service<StateMachineBehaviours>().Register<CountingBehaviour>("Counting");
  }

  // The world owns the component; the returned reference is good for as long as its object exists.
  Animator& CharacterAnimator(const char* name = "Hero") {
    auto& animator = world().CreateGameObject(name).AddComponent<Animator>();
    animator.set_controllerPath("Animation/Character");
    return animator;
  }

  // For controllers written inline. The animator receives a bare pointer, so the fixture keeps the
  // owner in controllers_; growing that vector moves the owning pointers but not the controllers
  // themselves.
  Animator& AnimatorWith(const char* controllerJson) {
    controllers_.push_back(AnimatorController::FromText(controllerJson, "Test"));
    // An ASSERT would not compile here, as it returns nothing from a function that must return a
    // reference. After a parse failure the animator is therefore given null.
    EXPECT_TRUE(controllers_.back());
    auto& animator = world().CreateGameObject("Hero").AddComponent<Animator>();
    animator.set_runtimeAnimatorController(controllers_.back().get());
    return animator;
  }

  static bool In(const Animator& animator, const char* state) {
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(animator.GetCurrentStateNameHash(0), info.shortNameHash);  // the cheap read agrees
    return info.IsName(state);
  }
  // Adding 0.5 rounds to the nearest frame. For 0.2 seconds the division gives about 12, and plain
  // truncation could make that 11 if it landed slightly below.
  static void StepSeconds(double seconds) { StepFrames(static_cast<int>(seconds / kFrame + 0.5)); }

  std::vector<std::unique_ptr<AnimatorController>> controllers_;  // outlive the world's reset
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
  Animator& animator = CharacterAnimator();
  StepFrames(1);
  EXPECT_TRUE(In(animator, "Idle"));
  // The name qualified by its layer is accepted as well as the short one.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));
  EXPECT_FLOAT_EQ(animator.GetFloat("Velocity"), 0.0f);
  EXPECT_FALSE(animator.GetBool("Dance"));
}

TEST_F(AnimatorTest, HitTriggerPlaysHitReactionThenReturnsToIdleAfterItsLength) {
  Animator& animator = CharacterAnimator();
  StepFrames(1);
  animator.SetTrigger("Hit");
  StepFrames(1);
  ASSERT_TRUE(In(animator, "Hit Reaction"));
  // Taken from the state itself, so the test follows the asset if the length of the clip changes.
  const float length = animator.GetCurrentAnimatorStateInfo(0).length;

  // Stops about 0.1 seconds before the end; the 0.2 seconds stepped later then land about 0.1
  // seconds past it, clear of rounding by a frame.
  StepSeconds(length - 0.1);
  EXPECT_TRUE(In(animator, "Hit Reaction"));
  EXPECT_LT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  StepSeconds(0.2);
  EXPECT_TRUE(In(animator, "Idle"));
}

TEST_F(AnimatorTest, ConsumedTriggerDoesNotFireAgain) {
  Animator& animator = CharacterAnimator();
  // Set before the first frame, so the any-state transition has to work from the very start.
  animator.SetTrigger("Hit");
  StepFrames(1);
  ASSERT_TRUE(In(animator, "Hit Reaction"));
  EXPECT_FALSE(animator.GetBool("Hit"));  // consumed by the transition

  // The any-state transition may lead back to itself; a second firing would restart the time.
  float last = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
  // The limit of 600 frames, or 10 seconds, ends the loop should the state never finish.
  for (int frame = 0; frame < 600 && In(animator, "Hit Reaction"); ++frame) {
    StepFrames(1);
    const float now = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Checked again after the step, because a frame that leaves the state also starts a new time
    // count, which may be lower than the last one.
    if (In(animator, "Hit Reaction")) {
      EXPECT_GT(now, last);
    }
    last = now;
  }
  StepSeconds(2.0);
  EXPECT_TRUE(In(animator, "Idle"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
  Animator& animator = CharacterAnimator();
  animator.SetTrigger("Hit");
  animator.ResetTrigger("Hit");
  // Several frames, so that a trigger which was merely delayed would still show up.
  StepFrames(3);
  EXPECT_TRUE(In(animator, "Idle"));
}

TEST_F(AnimatorTest, DeathFromAnyStateHoldsAtItsEnd) {
  Animator& animator = CharacterAnimator();
  animator.SetFloat("Velocity", 3.0f);
  StepFrames(2);
  ASSERT_TRUE(In(animator, "Run"));
  animator.SetTrigger("Death");
  StepFrames(1);
  EXPECT_TRUE(In(animator, "Death"));
  StepSeconds(3.0);
  EXPECT_TRUE(In(animator, "Death"));
  // Normalized time counts on past 1 and is not clamped at the end, which tells a held state from
  // one that has only just been entered.
  EXPECT_GT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, HitFromRunGoesToHitReaction) {
  Animator& animator = CharacterAnimator();
  animator.SetFloat("Velocity", 3.0f);
  StepFrames(2);
  ASSERT_TRUE(In(animator, "Run"));
  // Velocity is still 3 here, so the trigger has to win while the condition for running also
  // holds.
  animator.SetTrigger("Hit");
  StepFrames(1);
  EXPECT_TRUE(In(animator, "Hit Reaction"));
}

// One change to the parameters and the state it should lead to; name becomes part of the test's
// name.
struct ConditionCase {
  const char* name;
  std::function<void(Animator&)> set;
  const char* expected;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.name; }

// Uses WithParamInterface because TestWithParam would bring in a second testing::Test base beside
// the one from AnimatorTest.
class AnimatorConditions : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

// A from-state A with one transition per condition kind, each to a state named after it.
constexpr const char* kConditionController = R"({
  "parameters": [
    {"name": "speed", "type": "float", "default": 0.5},
    {"name": "flag", "type": "bool"},
    {"name": "count", "type": "int", "default": 1},
    {"name": "go", "type": "trigger"}
  ],
  "layers": [{"defaultState": "A", "states": [
    {"name": "A", "loop": true, "transitions": [
      {"to": "Fast", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 1}]},
      {"to": "Slow", "conditions": [{"parameter": "speed", "mode": "less", "threshold": 0.1}]},
      {"to": "Flagged", "conditions": [{"parameter": "flag", "mode": "if"}]},
      {"to": "Three", "conditions": [{"parameter": "count", "mode": "equals", "threshold": 3}]},
      {"to": "NotOne", "conditions": [{"parameter": "count", "mode": "notEqual", "threshold": 1},
                                      {"parameter": "count", "mode": "less", "threshold": 0}]},
      {"to": "Both", "conditions": [{"parameter": "go", "mode": "if"}, {"parameter": "flag", "mode": "ifNot"}]}
    ]},
    {"name": "Fast"}, {"name": "Slow"}, {"name": "Flagged"}, {"name": "Three"}, {"name": "NotOne"}, {"name": "Both"}
  ]}]
})";

TEST_P(AnimatorConditions, FollowsTheTransitionWhoseConditionsHold) {
  Animator& animator = AnimatorWith(kConditionController);
  // With the defaults no transition may fire: speed 0.5 lies between 0.1 and 1, flag is false,
  // count is 1 and go is not set. Only the change made next can leave A.
  StepFrames(1);
  ASSERT_TRUE(In(animator, "A"));
  GetParam().set(animator);
  StepFrames(1);
  EXPECT_TRUE(In(animator, GetParam().expected));
}

// Comparisons are strict, so a speed of exactly 1 stays in A. All conditions of a transition must
// hold: a count of -2 is both unequal to 1 and below 0, and go leads to Both only while flag is
// false. The case names become test names, so they are limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimatorConditions,
    ::testing::Values(ConditionCase{"nothing_changed", [](Animator&) {}, "A"},
                      ConditionCase{"float_above", [](Animator& a) { a.SetFloat("speed", 1.5f); }, "Fast"},
                      ConditionCase{"float_at_threshold_is_not_above", [](Animator& a) { a.SetFloat("speed", 1.0f); },
                                    "A"},
                      ConditionCase{"float_below", [](Animator& a) { a.SetFloat("speed", 0.05f); }, "Slow"},
                      ConditionCase{"bool_true", [](Animator& a) { a.SetBool("flag", true); }, "Flagged"},
                      ConditionCase{"int_equals", [](Animator& a) { a.SetInteger("count", 3); }, "Three"},
                      ConditionCase{"int_two_conditions", [](Animator& a) { a.SetInteger("count", -2); }, "NotOne"},
                      ConditionCase{"trigger_and_bool_false", [](Animator& a) { a.SetTrigger("go"); }, "Both"},
                      ConditionCase{"first_matching_transition_wins",
                                    [](Animator& a) {
                                      // Both Fast and Flagged now qualify; Fast is listed first in
                                      // the controller and is taken.
                                      a.SetFloat("speed", 2.0f);
                                      a.SetBool("flag", true);
                                    },
                                    "Fast"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AnimatorTest, EnterHookRunsOncePerEntry) {
  Animator& animator = CharacterAnimator();
  StepFrames(3);
  animator.SetFloat("Velocity", 2.0f);
  StepFrames(3);
  animator.SetFloat("Velocity", 0.0f);
  StepFrames(3);
  // Idle, Run and Idle again, three frames each, give two records: staying in a state adds none,
  // and Run adds none because the behaviour sits on Idle.
  EXPECT_EQ(EnterTally::entered, (std::vector<std::string>{"Hero:Idle", "Hero:Idle"}));
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehaviourInstances) {
  CharacterAnimator("First");
  CharacterAnimator("Second");
  StepFrames(2);
  // Both animators play the same asset, yet each entry is reported for its own object, in the
  // order the objects were created.
  EXPECT_EQ(EnterTally::entered, (std::vector<std::string>{"First:Idle", "Second:Idle"}));
}

TEST_F(AnimatorTest, ParametersListTheIdleBooleansInOrder) {
  Animator& animator = CharacterAnimator();
  std::vector<std::string> idleBooleans;
  for (const auto& parameter : animator.parameters())
    if (parameter.type == lb::AnimatorControllerParameterType::Bool && parameter.name.starts_with("idle"))
      idleBooleans.push_back(parameter.name);
  // Comparing whole vectors makes the order count too, so the asset has to declare these in
  // sequence.
  EXPECT_EQ(idleBooleans, (std::vector<std::string>{"idle1", "idle2", "idle3"}));
}

TEST_F(AnimatorTest, GameAssetsProvideTheNamesTheGameUses) {
  struct Expect {
    const char* controller;
    std::vector<std::string> parameters;
    std::vector<const char*> states;
  };
  // Parameters are compared as a complete list in order, so adding one to an asset means adding it
  // here. States only have to be present; extra ones pass.
  const std::vector<Expect> assets = {
      {"Animation/Character",
       {"Velocity", "Dance", "Hit", "Death", "idle1", "idle2", "idle3"},
       {"Idle", "Run", "Dance", "Hit Reaction", "Death"}},
      {"Animation/Guard", {"Hit", "Death", "idle1", "idle2"}, {"Idle", "Hit Reaction", "Death"}},
      {"Animation/ToolkitCharacter",
       {"MoveSpeed", "Idle", "FightIdle", "Jump", "JoyfulJump", "DeathBackward", "DeathForward"},
       {"Idle", "Run", "FightIdle", "Jump", "JoyfulJump", "DeathBackward", "DeathForward"}},
  };
  LogCapture log;
  for (const auto& expect : assets) {
    auto* controller = lb::Resources::Current().Load<AnimatorController>(expect.controller);
    // The null check comes before valid(), and the ASSERT stops the test before the loop below
    // uses the pointer.
    ASSERT_TRUE(controller && controller->valid()) << expect.controller;
    std::vector<std::string> names;
    for (const auto& parameter : controller->parameters) names.push_back(parameter.name);
    EXPECT_EQ(names, expect.parameters) << expect.controller;
    for (const char* state : expect.states)
      EXPECT_GE(controller->FindState(0, Animator::StringToHash(state)), 0) << expect.controller << " " << state;
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "animation controller"), 0u);
}

TEST_F(AnimatorTest, DisablingResetsToDefaultsUnlessAskedToKeepState) {
  for (bool keep : {false, true}) {
    Animator& animator = CharacterAnimator();
    animator.keepAnimatorStateOnDisable = keep;
    animator.SetFloat("Velocity", 2.0f);
    StepFrames(2);
    ASSERT_TRUE(In(animator, "Run"));
    // Off and on again with no frame in between, so whatever changed was changed by the switch
    // itself and not by a transition.
    animator.set_enabled(false);
    animator.set_enabled(true);
    EXPECT_EQ(In(animator, "Run"), keep);
    // Parameters follow the same rule as the state: the velocity of 2 survives only when keeping
    // was asked for, and otherwise returns to its default of 0.
    EXPECT_FLOAT_EQ(animator.GetFloat("Velocity"), keep ? 2.0f : 0.0f);
  }
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvance) {
  Animator& animator = CharacterAnimator();
  StepFrames(1);
  animator.SetFloat("Velocity", 2.0f);
  // Keeps the velocity of 2 through the disabling. Idle afterwards then means that the move to Run
  // was not evaluated, rather than that the parameter was reset.
  animator.keepAnimatorStateOnDisable = true;
  animator.set_enabled(false);
  StepFrames(3);
  EXPECT_TRUE(In(animator, "Idle"));
  // The system counts enabled animators only; the object and its component still exist.
  EXPECT_EQ(world().Service<lb::AnimatorSystem>().count(), 0u);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTimeIsStopped) {
  Animator& scaled = CharacterAnimator("Scaled");
  Animator& unscaled = CharacterAnimator("Unscaled");
  unscaled.updateMode = lb::AnimatorUpdateMode::UnscaledTime;
  // Frames keep running at a scale of 0 but scaled time stands still, so the two animators can
  // differ only through their update mode.
  world().time().set_timeScale(0);
  StepFrames(10);
  EXPECT_FLOAT_EQ(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_GT(unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, UnknownParameterIsWarnedOnceAndChangesNothing) {
  Animator& animator = CharacterAnimator();
  LogCapture log;
  // Three writes here and one read below all use the missing name, and together they may log a
  // single warning.
  for (int i = 0; i < 3; ++i) animator.SetFloat("Speed", 1.0f);
  // A mismatched type is reported by a different message from a missing name, and the value is
  // left alone.
  animator.SetFloat("Dance", 1.0f);  // a bool, not a float
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.0f);
  EXPECT_FALSE(animator.GetBool("Dance"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "does not exist"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "has another type"), 1u);
}

TEST_F(AnimatorTest, AnimatorWithoutControllerAnswersEmpty) {
  LogCapture log;
  auto& animator = world().CreateGameObject("Bare").AddComponent<Animator>();
  // Without a controller there is nothing to set, but the call and the frame after it must still
  // be harmless.
  animator.SetTrigger("Hit");
  StepFrames(1);
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit Reaction"));
  EXPECT_TRUE(animator.parameters().empty());
  EXPECT_EQ(animator.layerCount(), 0);
  // Zero stands for having no current state.
  EXPECT_EQ(animator.GetCurrentStateNameHash(0), 0);
}

TEST_F(AnimatorTest, MissingControllerAssetIsAnError) {
  LogCapture log;
  auto& animator = world().CreateGameObject("Hero").AddComponent<Animator>();
  animator.set_controllerPath("Animation/NoSuchController");
  // Setting a bad path does not throw; callers have to check for null or watch the log.
  EXPECT_EQ(animator.runtimeAnimatorController(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Animation/NoSuchController' is not an animation controller"));
}

TEST_F(AnimatorTest, UnknownStateBehaviourIsAnErrorNamingIt) {
  LogCapture log;
  // AnimatorWith expects a controller to come back, so an unknown behaviour is not a parse
  // failure: it is logged while the state machine itself is kept.
  AnimatorWith(R"({"layers": [{"states": [{"name": "A", "behaviours": ["Mystery"]}]}]})");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown state behaviour 'Mystery'"));
}

TEST_F(AnimatorTest, ControllerTextIsReadStrictly) {
  LogCapture log;
  // A repeated key is refused outright, where a lenient reader would quietly let one of the two
  // lists win.
  EXPECT_EQ(AnimatorController::FromText(R"({"layers": [{"states": [{"name": "A"}]}], "layers": []})", "Twice"),
            nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "animation controller 'Twice': Twice: key \"layers\" appears twice in /"));
}

TEST_F(AnimatorTest, HashIsStableAndNamesMatchTheirState) {
  // Checked at compile time, which also requires StringToHash to stay constexpr. Names differ by
  // case.
  static_assert(Animator::StringToHash("Velocity") == Animator::StringToHash("Velocity"));
  static_assert(Animator::StringToHash("Hit") != Animator::StringToHash("hit"));
  // This is the well-known CRC-32 of the sentence, so it pins the algorithm and not merely its
  // consistency within one build.
  EXPECT_EQ(Animator::StringToHash("The quick brown fox jumps over the lazy dog"), 0x414FA339);
  AnimatorStateInfo info;
  // Only the short hash is filled in, which is enough for IsName to match.
  info.shortNameHash = Animator::StringToHash("Hit Reaction");
  EXPECT_TRUE(info.IsName("Hit Reaction"));
  EXPECT_FALSE(info.IsName("Hit"));
}

TEST_F(AnimatorTest, SteadyEvaluationAllocatesNothing) {
  // Replaces the counting behaviour from SetUp, which builds strings and would spoil the
  // measurement. It has to happen before the animators are created.
  world().Service<StateMachineBehaviours>().Register<QuietBehaviour>("RandomIdle");
  QuietBehaviour::entries = 0;
  std::vector<Animator*> animators;
  for (const char* name : {"A", "B", "C", "D"}) animators.push_back(&CharacterAnimator(name));
  StepFrames(2);
  // Hashed once up front, so the loop passes an integer instead of text.
  const int velocity = Animator::StringToHash("Velocity");
  auto& system = world().Service<lb::AnimatorSystem>();
  int frame = 0;
  // The frame number carries on between calls: the warm-up covers 0 to 119 and the measured run
  // 120 to 239.
  auto frames = [&] {
    for (int i = 0; i < 120; ++i, ++frame) {
      // Switches every 30 frames: 0 to 29 give velocity 0, 30 to 59 give 2, then 0 again, so the
      // animators keep moving between Idle and Run.
      for (Animator* a : animators) a->SetFloat(velocity, (frame / 30) % 2 ? 2.0f : 0.0f);
      // Fires at 0, 50 and 100 while warming up and at 150 and 200 while measured, so both runs
      // include the trigger path.
      if (frame % 50 == 0) animators[0]->SetTrigger("Hit");
      world().Step(kFrame);
    }
  };
  frames();  // warm up every path once
  EXPECT_NO_ALLOCATIONS(frames());
  EXPECT_NO_ALLOCATIONS(system.Tick());
  // Four animators explain four first entries into Idle; a higher count needs at least one return
  // to it.
  EXPECT_GT(QuietBehaviour::entries, 4);  // states were entered again while counting
}

// The message is a fragment that must occur somewhere in the error, not its full text.
struct ParseErrorCase {
  const char* name;
  const char* json;
  const char* message;
};
void PrintTo(const ParseErrorCase& c, std::ostream* out) { *out << c.name; }

class ControllerParseErrors : public ::testing::TestWithParam<ParseErrorCase> {};

TEST_P(ControllerParseErrors, NameWhatIsWrong) {
  AnimatorController controller;
  // Named before reading, since the error text is expected to begin from this name when it says
  // which controller is at fault.
  controller.set_name("Broken");
  // Read hands its error back as text, and a failed read must also leave the controller marked
  // invalid.
  const std::string error = controller.Read(lb::Json::parse(GetParam().json));
  EXPECT_FALSE(controller.valid());
  EXPECT_NE(error.find("animation controller 'Broken'"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each case aims at one rule, so the rest of its JSON is kept valid where that matters: the
// unknown destination has an exit time, otherwise it would also break the rule that a transition
// needs a condition or an exit time. Several parameter cases have an empty layers list, which is
// an error too, and the parameter fault must be reported regardless. The misspelt "lenght" is
// intended.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerParseErrors,
    ::testing::Values(
        ParseErrorCase{"no_layers", R"({"parameters": []})", "needs at least one layer"},
        ParseErrorCase{"no_states", R"({"layers": [{"states": []}]})", "needs at least one state"},
        ParseErrorCase{"unknown_field", R"({"layers": [{"states": [{"name": "A", "lenght": 1}]}]})",
                       "unknown field 'lenght'"},
        ParseErrorCase{"bad_type", R"({"parameters": [{"name": "x", "type": "double"}], "layers": []})",
                       "type 'double'"},
        ParseErrorCase{"duplicate_parameter",
                       R"({"parameters": [{"name": "x", "type": "bool"}, {"name": "x", "type": "int"}], "layers": []})",
                       "two parameters named 'x'"},
        ParseErrorCase{"duplicate_state", R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
                       "two states named 'A'"},
        ParseErrorCase{"zero_length", R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})",
                       "length must be above 0"},
        ParseErrorCase{"unknown_destination",
                       R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
                       "no state named 'B'"},
        ParseErrorCase{"unknown_parameter",
                       R"({"layers": [{"states": [{"name": "A", "transitions": [
                           {"to": "A", "conditions": [{"parameter": "p", "mode": "if"}]}]}]}]})",
                       "no parameter named 'p'"},
        ParseErrorCase{"mode_for_wrong_type",
                       R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"states": [{"name": "A",
                           "transitions": [{"to": "A", "conditions": [{"parameter": "f", "mode": "equals", "threshold": 1}]}]}]}]})",
                       "mode 'equals' does not apply to parameter 'f'"},
        ParseErrorCase{"comparison_without_threshold",
                       R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"states": [{"name": "A",
                           "transitions": [{"to": "A", "conditions": [{"parameter": "f", "mode": "greater"}]}]}]}]})",
                       "needs a threshold"},
        ParseErrorCase{"transition_that_always_fires",
                       R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
                       "needs a condition or an exit time"},
        ParseErrorCase{"unknown_default_state", R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})",
                       "default state 'Z'"},
        ParseErrorCase{"trigger_with_default",
                       R"({"parameters": [{"name": "t", "type": "trigger", "default": true}], "layers": []})",
                       "takes no default"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
