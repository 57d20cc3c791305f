/*
 * Tests the toolkit's character: how far it moves and turns in one frame in each steer mode, what
 * its animator is told, and how it behaves without a joystick or without settings. Character
 * assembles the object with its animator, controllers and movement, and the tests drive it through
 * keys or direct calls. The usual order is to build the character, step one frame so that its
 * components start, change something, and then step or check. Expected distances follow from the
 * settings' defaults and a frame of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/ui/Joystick.h"
#include "toolkit/LumCharacterAnimationController.h"
#include "toolkit/LumCharacterController.h"
#include "toolkit/LumCharacterInputController.h"
#include "toolkit/LumContinuousCharacterMovementController.h"
#include "toolkit_fixture.h"

namespace lb::game {

namespace {

using lb::testing::ExpectNear;
using lb::testing::ToolkitTest;

using lb::KeyCode;
using lb::Vec3;

// Only the steer mode is chosen here; the other values stay at their defaults, which are speed 7,
// animation speed 2.5 and rotation speed 100.
class Settings : public LumCharacterMovementSettings {
 public:
  explicit Settings(LumSteerMode mode) { steerMode = mode; }
};

// A toolkit character that moves every frame, on the animator of the toolkit's character asset.
struct Character {
  explicit Character(LumSteerMode mode) : movementSettings(mode) {
    auto& object = lb::World::Current().CreateGameObject("character");
    object.AddComponent<lb::Animator>().set_controllerPath("Animation/ToolkitCharacter");
    object.AddComponent<LumCharacterController>();
    animation = &object.AddComponent<LumCharacterAnimationController>();
    animation->SetParameterSettings(&parameters);
    object.AddComponent<LumCharacterInputController>();
    movement = &object.AddComponent<LumContinuousCharacterMovementController>();
    movement->SetSettings(&movementSettings);
    body = &object.transform();
  }

  // The components are given the addresses of these two settings objects, so a Character must stay
  // in place and alive while the world is stepped.
  LumCharacterAnimationParameterSettings parameters;
  Settings movementSettings;
  LumCharacterAnimationController* animation = nullptr;
  LumContinuousCharacterMovementController* movement = nullptr;
  lb::Transform* body = nullptr;
};

// Up and right together push the stick to (1, 1), which has length 1.414; scaled back to length 1,
// each axis is 0.7071.
constexpr float kDiagonal = 0.70710678f;  // the stick is clamped to length 1

struct SteerCase {
  const char* name;
  LumSteerMode mode;
  std::vector<KeyCode> keys;
  bool dead;
  float expectedForward;  // units moved along the starting facing in one frame
  float expectedYaw;      // degrees turned in one frame
  friend std::ostream& operator<<(std::ostream& out, const SteerCase& c) { return out << c.name; }
};

class SteerModes : public ToolkitTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerModes, MoveTheCharacterByTheJoystickInOneFrame) {
  const SteerCase& c = GetParam();
  lb::World::Current().CreateGameObject("stick").AddComponent<lb::Joystick>();  // keys push it while untouched
  Character character(c.mode);
  StepFrames(1);  // started, standing
  // Measured after the first frame, so whatever starting up did to the character is left out of
  // the result.
  const Vec3 start = character.body->position();
  const float startYaw = character.body->eulerAngles().y;
  // Death and keys are applied between two frames, so exactly one frame sees them.
  if (c.dead) character.animation->PlayDeathForwardAnimation();
  for (KeyCode key : c.keys) input->SetKey(key, true);

  StepFrames(1);

  // Only z is expected, even in rows that also turn: the step follows the facing held before this
  // frame's turn.
  ExpectNear(character.body->position() - start, Vec3{0, 0, c.expectedForward});
  // remainder brings the difference into -180 to 180, so going from 0 to 359 degrees reads as -1.
  EXPECT_NEAR(std::remainder(character.body->eulerAngles().y - startYaw, 360.0f), c.expectedYaw, 1e-3f);
}

// The default speed of 7 units per second over one frame, about 0.1167 units.
constexpr float kSpeed = 7.0f / 60.0f;
// The default rotation speed of 100 degrees per second over one frame, about 1.667 degrees.
constexpr float kTurn = 100.0f / 60.0f;

// In Horizontal mode a living character runs at full speed and the stick only turns it. In
// AllDirections the vertical axis scales the run: up and right give 0.7071 × 0.1167 = 0.0825 units
// and 0.7071 × 1.667 = 1.179 degrees.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, SteerModes,
    ::testing::Values(
        SteerCase{"HorizontalRunsOnWithoutInput", LumSteerMode::Horizontal, {}, false, kSpeed, 0},
        SteerCase{"HorizontalTurnsAtFullSpeedWhileRunning",
                  LumSteerMode::Horizontal,
                  {KeyCode::RightArrow},
                  false,
                  kSpeed,
                  kTurn},
        SteerCase{"HorizontalIgnoresTheVerticalAxis", LumSteerMode::Horizontal, {KeyCode::DownArrow}, false, kSpeed, 0},
        SteerCase{"AllDirectionsVerticalAxisDrivesForward",
                  LumSteerMode::AllDirections,
                  {KeyCode::UpArrow, KeyCode::RightArrow},
                  false,
                  kDiagonal* kSpeed,
                  kDiagonal* kTurn},
        SteerCase{"AllDirectionsBackwards", LumSteerMode::AllDirections, {KeyCode::DownArrow}, false, -kSpeed, 0},
        SteerCase{"VerticalDoesNothing", LumSteerMode::Vertical, {KeyCode::UpArrow, KeyCode::LeftArrow}, false, 0, 0},
        SteerCase{"DeadCharacterStays", LumSteerMode::Horizontal, {KeyCode::RightArrow}, true, 0, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ToolkitTest, WalkParameterGetsTheAnimationSpeedNotTheInput) {
  Character character(LumSteerMode::AllDirections);
  ASSERT_NE(character.animation->AnimationComponent(), nullptr);
  StepFrames(1);  // the character controller hashes the parameter names when it starts

  // Neither 0.2 nor 0.3 may reach the animator; the expected 2.5 is the settings' default
  // animation speed.
  character.movement->Move(0.2f, 0.3f);

  EXPECT_FLOAT_EQ(character.animation->AnimationComponent()->GetFloat("MoveSpeed"), 2.5f);
}

TEST_F(ToolkitTest, DeathSetsIsDeathStopsTheWalkAndFiresItsTrigger) {
  Character character(LumSteerMode::Horizontal);
  StepFrames(1);
  lb::Animator& animator = *character.animation->AnimationComponent();
  // Gives the walk parameter a value other than 0, so the zero checked below proves that dying
  // cleared it.
  character.animation->Move(2.5f);

  character.animation->PlayDeathBackwardAnimation();

  EXPECT_TRUE(character.animation->IsDeath());
  EXPECT_FLOAT_EQ(animator.GetFloat("MoveSpeed"), 0);
  // Read before another frame runs, so the animator has had no step in which to use the trigger
  // up.
  EXPECT_TRUE(animator.GetBool("DeathBackward"));
}

TEST_F(ToolkitTest, ParameterHandlesAreTheHashesOfTheirNames) {
  LumCharacterAnimationParameterSettings parameters;
  parameters.jumpParameterName = "Leap";
  // Handles are 0 until Initialize has run, whatever the names are.
  EXPECT_EQ(parameters.JumpParameterHashId(), 0);

  // Hashes the names as they stand now, so a rename has to come first. Jump follows its new name
  // while Idle and MoveSpeed keep their defaults.
  parameters.Initialize();

  EXPECT_EQ(parameters.JumpParameterHashId(), lb::Animator::StringToHash("Leap"));
  EXPECT_EQ(parameters.IdleParameterHashId(), lb::Animator::StringToHash("Idle"));
  EXPECT_EQ(parameters.MoveSpeedParameterHashId(), lb::Animator::StringToHash("MoveSpeed"));
}

TEST_F(ToolkitTest, InputWithoutJoystickReadsTheStoredValue) {
  auto& controller = world().CreateGameObject("input").AddComponent<LumCharacterInputController>();
  controller.SetHorizontalAxisValue(0.4f);
  EXPECT_FLOAT_EQ(controller.HorizontalAxisValue(), 0.4f);

  world().CreateGameObject("stick").AddComponent<lb::Joystick>();
  // No frame runs after the stick is added, so the read itself finds it. An untouched stick gives
  // 0, and the stored 0.4 no longer counts.
  EXPECT_FLOAT_EQ(controller.HorizontalAxisValue(), 0);  // the next read replaces it
}

TEST_F(ToolkitTest, CharacterWithoutMovementSettingsSaysSoOnceAndStays) {
  Character character(LumSteerMode::Horizontal);
  // Cleared before the first frame, so the character never runs with settings. The log capture
  // also starts before that frame, and three frames must yield a single error.
  character.movement->SetSettings(nullptr);
  lb::LogCapture log;

  StepFrames(3);

  ExpectNear(character.body->position(), Vec3::zero);
  EXPECT_EQ(log.Count(lb::LogLevel::Error, "no movement settings; it does not move"), 1u);
}

}  // namespace

}  // namespace lb::game
