/*
 * Checks that toolkit components can be created from level data by their type names, and that
 * fields the data leaves out keep their defaults. One test loads a small scene from text and
 * inspects the components it finds; the other reads a freshly made settings object.
 */
#include <gtest/gtest.h>

#include "SceneText.h"
#include "toolkit/LumCharacterMovementSettings.h"
#include "toolkit/LumClampedObjectRotationWithTouchAndMouse.h"
#include "toolkit/LumJoystickSteerController.h"
#include "toolkit_fixture.h"

namespace lb::game {

namespace {

using lb::testing::ToolkitTest;

TEST_F(ToolkitTest, LevelDataNamesEveryToolkitComponentAndKeepsTheDefaults) {
  // Most components are listed by type alone; a few fields are set so that given and default
  // values can be told apart. The line's target refers to another object by its name.
  auto loaded = lb::testing::LoadSceneText(R"({"objects": [
    {"name": "character", "components": [
      {"type": "LumCharacterController"}, {"type": "LumCharacterAnimationController"},
      {"type": "LumCharacterInputController"}, {"type": "LumCharacterMovementController"},
      {"type": "LumContinuousCharacterMovementController"}]},
    {"name": "steer", "components": [{"type": "LumSteerController"},
                                     {"type": "LumJoystickSteerController", "steerMode": "Horizontal", "rotateSpeed": 30}]},
    {"name": "turntable", "components": [{"type": "LumClampedObjectRotationWithTouchAndMouse", "minX": -30}]},
    {"name": "line", "components": [{"type": "LineRenderer"},
                                    {"type": "LumLineRendererSetter", "targetPoint": {"ref": "steer"}}]}
  ]})");
  ASSERT_TRUE(loaded) << loaded.error();

  auto* steer = world().FindObjectOfType<LumJoystickSteerController>();
  ASSERT_NE(steer, nullptr);
  EXPECT_EQ(steer->SteerMode(), LumSteerMode::Horizontal);
  EXPECT_FLOAT_EQ(steer->RotateSpeed(), 30);
  // The text sets neither of these, unlike the mode and rotate speed above, so they show the
  // defaults.
  EXPECT_TRUE(steer->IsRotatable());
  EXPECT_FLOAT_EQ(steer->CurrentSpeed(), 0);

  auto* drag = world().FindObjectOfType<LumClampedObjectRotationWithTouchAndMouse>();
  ASSERT_NE(drag, nullptr);
  EXPECT_FLOAT_EQ(drag->minX, -30);
  // Only minX came from the text; both sensitivities are defaults.
  EXPECT_FLOAT_EQ(drag->sensitivityX, 5);
  EXPECT_FLOAT_EQ(drag->sensitivityY, 5);
}

TEST_F(ToolkitTest, MovementSettingsDefaults) {
  const LumCharacterMovementSettings settings;
  EXPECT_EQ(settings.SteerMode(), LumSteerMode::Horizontal);
  // The character tests derive their distances per frame from this speed and the rotation speed
  // below.
  EXPECT_FLOAT_EQ(settings.Speed(), 7);
  EXPECT_FLOAT_EQ(settings.AnimationSpeed(), 2.5f);
  EXPECT_FLOAT_EQ(settings.RotationSpeed(), 100);
}

}  // namespace

}  // namespace lb::game
