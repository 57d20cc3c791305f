/*
 * Tests two things driven by state machines: the list of bot states drawn over the screen, and the
 * behaviour that picks a random idle animation. The first half loads a small level with one bot
 * and a camera, steps frames and compares the drawn lines with the bot's real state. The second
 * half builds an animator from controller text and either calls the behaviour directly or lets the
 * animator enter the state itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bots/BotStateDebugger.h"
#include "bots/RandomIdle.h"
#include "bots_fixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/camera/Camera.h"
#include "platform/random/Random.h"

namespace lb::game {

namespace {

using lb::testing::BotsTest;
using lb::testing::CurrentState;
using lb::testing::LevelText;

using lb::Vec3;

class BotStateDebuggerTest : public BotsTest {
 protected:
  // The level has to be loaded before the debugger can be looked up, and the bot added as "Green"
  // is found under the name "GreenBot".
  void SetUp() override {
    BotsTest::SetUp();
    LevelText level;
    level.Add(LevelText::Registries());
    level.Add(LevelText::Ground("Floor", Vec3::zero, {30, 1, 30}));
    level.Add(LevelText::Bot("Green", Vec3::zero));
    level.Add(LevelText::Ball("Green", {0, 0.3f, 10}, "Ball"));
    // Camera and bot both stand at x = 0 and the camera is only tilted about x, so the bot
    // projects onto the middle column of the screen. The first test relies on this when it expects
    // half the screen width.
    level.Add(
        R"({"name": "Main Camera", "position": [0, 6, -12], "rotation": [20, 0, 0], "components": [{"type": "Camera"}]})");
    Load(level);
    debugger_ = &Get<BotStateDebugger>("GreenBot");
  }

  static int GreenLines(std::span<const BotStateLine> lines) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const BotStateLine& l) { return l.color == lb::Rgba::green; }));
  }

  BotStateDebugger* debugger_ = nullptr;
};

TEST_F(BotStateDebuggerTest, ListsEveryStateInOrderAllRedBeforeTheFirstStateIsEntered) {
  // Copied into a vector so that the later calls to Lines() cannot alter the layout they are
  // compared with. No frame has been stepped yet, so the bot has entered no state.
  const std::vector<BotStateLine> first(debugger_->Lines().begin(), debugger_->Lines().end());
  // Every drawn frame lays the list out afresh, from the top line down.
  for (int pass = 0; pass < 2; ++pass) debugger_->Lines();
  const auto lines = debugger_->Lines();
  ASSERT_EQ(lines.size(), first.size());
  // An offset that kept growing from one draw to the next would differ here after the extra
  // passes.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].offset, first[i].offset) << "line " << i;
  std::vector<std::string_view> names;
  for (const BotStateLine& line : lines) names.push_back(line.text);
  EXPECT_EQ(names, (std::vector<std::string_view>{"BotIdleState", "BotBombState", "BotCanonState", "BotMovementState",
                                                  "BotJollyState", "BotWinState", "BotFailedState"}));
  EXPECT_EQ(GreenLines(lines), 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].color, lb::Rgba::red);
    EXPECT_FLOAT_EQ(lines[i].fontSize, 12.0f);
    // Each line the level's spacing further down the screen.
    EXPECT_NEAR(lines[i].screenPosition.y,
                lines[0].screenPosition.y - debugger_->horizontalSpacing * static_cast<float>(i), 1e-3f);
    EXPECT_FLOAT_EQ(lines[i].screenPosition.x, lines[0].screenPosition.x);
  }
  // The bot stands in the middle of the view, its list starting above it.
  EXPECT_NEAR(lines[0].screenPosition.x, lb::Camera::screenSize().x * 0.5f, 1.0f);
}

TEST_F(BotStateDebuggerTest, ExactlyTheCurrentStateIsGreenWhileTheBotRuns) {
  BotInput& bot = Brain("GreenBot");
  for (int frame = 0; frame < 90; ++frame) {
    StepFrames(1);
    const auto lines = debugger_->Lines();
    ASSERT_EQ(lines.size(), 7u);
    // Asserted, not just expected, because the iterator found below is dereferenced and needs a
    // green line to exist.
    ASSERT_EQ(GreenLines(lines), 1) << "frame " << frame;
    const auto green =
        std::find_if(lines.begin(), lines.end(), [](const BotStateLine& l) { return l.color == lb::Rgba::green; });
    EXPECT_EQ(green->text, CurrentState(bot));
  }
}

TEST_F(BotStateDebuggerTest, DrawsNothingWithoutAMainCamera) {
  // Disabling the camera is enough; its object stays in the world. The result must be an empty
  // list, since there is no view to project the bot into.
  Get<lb::Camera>("Main Camera").set_enabled(false);
  EXPECT_TRUE(debugger_->Lines().empty());
}

// Bools idle1 and idle2 qualify; Idle3 (capital), a trigger and a float named idle... do not.
constexpr const char* kIdleController = R"({"type": "AnimatorController",
  "parameters": [{"name": "idle1", "type": "bool"}, {"name": "Idle3", "type": "bool"},
                 {"name": "idleTrigger", "type": "trigger"}, {"name": "idleSpeed", "type": "float"},
                 {"name": "idle2", "type": "bool"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle", "behaviours": ["RandomIdle"]}]}]})";

class RandomIdleTest : public BotsTest {
 protected:
  // The animator gets a raw pointer, so the fixture keeps the controller alive in controller_. A
  // second call in one test would replace the controller that the first animator still points to.
  lb::Animator& AnimatorWith(const char* controllerText) {
    controller_ = lb::AnimatorController::FromText(controllerText, "IdleTest");
    EXPECT_TRUE(controller_);
    lb::Animator& animator = world().CreateGameObject("Character").AddComponent<lb::Animator>();
    animator.set_runtimeAnimatorController(controller_.get());
    return animator;
  }

  std::unique_ptr<lb::AnimatorController> controller_;
};

TEST_F(RandomIdleTest, ChoosesOneBoolWhoseNameBeginsWithIdleEachTime) {
  // A fixed seed makes the 200 draws the same on each run, so the counts below cannot fail by
  // chance now and then.
  lb::Random::InitState(3);
  lb::Animator& animator = AnimatorWith(kIdleController);
  RandomIdle idle;
  int chosen1 = 0;
  int chosen2 = 0;
  for (int entry = 0; entry < 200; ++entry) {
    // Starts each entry from the controller's default values. Otherwise a bool set by an earlier
    // entry could be taken for this entry's choice.
    animator.Rebind();
    idle.OnStateEnter(animator, {}, 0);
    const bool one = animator.GetBool("idle1");
    const bool two = animator.GetBool("idle2");
    ASSERT_NE(one, two) << "exactly one is set";
    EXPECT_FALSE(animator.GetBool("Idle3"));
    EXPECT_FALSE(animator.GetBool("idleTrigger"));
    chosen1 += one;
    chosen2 += two;
  }
  // Uniform: each about half the time.
  EXPECT_GT(chosen1, 70);
  // Exactly one bool is set per entry, so the two counts add up to 200 and these floors also cap
  // each at 129. A fair choice averages 100 with a standard deviation of about 7, which leaves 70
  // more than four deviations away.
  EXPECT_GT(chosen2, 70);
}

TEST_F(RandomIdleTest, AControllerWithoutIdleParametersIsLeftAlone) {
  lb::Animator& animator = AnimatorWith(R"({"type": "AnimatorController",
    "parameters": [{"name": "Idle", "type": "bool"}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})");
  // "Idle" has a capital, so nothing matches the lower-case prefix. The behaviour must cope with
  // an empty set of candidates and leave the near match unset.
  RandomIdle().OnStateEnter(animator, {}, 0);
  EXPECT_FALSE(animator.GetBool("Idle"));
}

TEST_F(RandomIdleTest, TheGameRegistersItForTheCharacterControllers) {
  ASSERT_TRUE(world().Service<lb::StateMachineBehaviours>().Contains("RandomIdle"));
  // The controller text names RandomIdle in its state's behaviours, so the animator has to find it
  // in the registry by name and run it; this test never calls it directly.
  lb::Animator& animator = AnimatorWith(kIdleController);
  StepFrames(1);  // the first evaluation enters Idle
  EXPECT_NE(animator.GetBool("idle1"), animator.GetBool("idle2"));
}

}  // namespace

}  // namespace lb::game
