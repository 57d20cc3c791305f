/*
 * Moves and turns a character each time Move is called. The parameterless Move picks the axes by
 * steer mode and hands them to the two-axis overload, which does the actual work. Settings are
 * required there, while the animation part is optional. Missing settings or input are logged
 * through ReportMissing.
 */
#include "toolkit/LumCharacterMovementController.h"

#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "toolkit/LumCharacterParts.h"

namespace lb::game {

ILumCharacterAnimationController* LumCharacterMovementController::AnimationController() {
  return FindCharacterPart<ILumCharacterAnimationController>(*this, animationController);
}

void LumCharacterMovementController::SetAnimationController(ILumCharacterAnimationController* controller) {
  SetCharacterPart(animationController, controller);
}

ILumCharacterInputController* LumCharacterMovementController::InputController() {
  return FindCharacterPart<ILumCharacterInputController>(*this, inputController);
}

void LumCharacterMovementController::SetInputController(ILumCharacterInputController* controller) {
  SetCharacterPart(inputController, controller);
}

void LumCharacterMovementController::Move() {
  LumCharacterMovementSettings* moveSettings = Settings();
  if (!moveSettings) return ReportMissing("movement settings");
  const LumSteerMode mode = moveSettings->SteerMode();
  // Leaves before the input lookup, so a mode that does not steer never reports a missing input
  // controller.
  if (mode != LumSteerMode::Horizontal && mode != LumSteerMode::AllDirections) return;
  ILumCharacterInputController* input = InputController();
  if (!input) return ReportMissing("input controller");
  if (mode == LumSteerMode::Horizontal)
    Move(input->HorizontalAxisValue());
  else
    Move(input->HorizontalAxisValue(), input->VerticalAxisValue());
}

void LumCharacterMovementController::Move(float horizontalAxisValue, float verticalAxisValue) {
  ILumCharacterAnimationController* animation = AnimationController();
  // Checked before anything else, so a dead character neither moves, turns nor restarts its walk
  // animation.
  if (animation && animation->IsDeath()) return;
  LumCharacterMovementSettings* moveSettings = Settings();
  if (!moveSettings) return ReportMissing("movement settings");

  if (animation) animation->Move(moveSettings->AnimationSpeed());
  const float deltaTime = lb::WorldOf(*this).time().deltaTime();
  // Zero means full speed ahead, not standing still; other values scale the speed. With speed 7,
  // an axis of 0 gives 7 units per second, 0.5 gives 3.5 and -0.5 gives 3.5 backwards.
  const float forward = verticalAxisValue == 0 ? 1.0f : verticalAxisValue;
  lb::Transform& body = transform();
  // The step uses the facing from before this call's turn. At speed 7 and a delta time of 0.02 it
  // is 0.14 units.
  body.Translate(body.forward() * (forward * moveSettings->Speed() * deltaTime));
  body.Rotate({0, moveSettings->RotationSpeed() * horizontalAxisValue * deltaTime, 0});
}

void LumCharacterMovementController::ReportMissing(std::string_view what) {
  // One flag covers all parts: after missing settings are reported, a missing input controller is
  // not.
  if (reportedMissing_) return;
  reportedMissing_ = true;
  lb::Log::Error(*this, "no {}; it does not move", what);
}

}  // namespace lb::game
