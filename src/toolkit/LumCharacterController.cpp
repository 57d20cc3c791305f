/*
 * Gives access to a character's parts and prepares its animation at start. Each getter goes
 * through FindCharacterPart, which searches only when the slot holds no usable part. The setters
 * fill the same slots, so a part set beforehand is used instead of a searched one.
 */
#include "toolkit/LumCharacterController.h"

#include "toolkit/LumCharacterParts.h"

namespace lb::game {

ILumCharacterAnimationController* LumCharacterController::AnimationController() {
  return FindCharacterPart<ILumCharacterAnimationController>(*this, animationController);
}

void LumCharacterController::SetAnimationController(ILumCharacterAnimationController* controller) {
  // Passing null empties the slot, and the next getter call searches again.
  SetCharacterPart(animationController, controller);
}

ILumCharacterInputController* LumCharacterController::InputController() {
  return FindCharacterPart<ILumCharacterInputController>(*this, inputController);
}

void LumCharacterController::SetInputController(ILumCharacterInputController* controller) {
  SetCharacterPart(inputController, controller);
}

ILumCharacterMovementController* LumCharacterController::MovementController() {
  return FindCharacterPart<ILumCharacterMovementController>(*this, movementController);
}

void LumCharacterController::SetMovementController(ILumCharacterMovementController* controller) {
  SetCharacterPart(movementController, controller);
}

void LumCharacterController::Start() {
  // Hashes the animation parameter names; a character without an animation part skips this.
  if (ILumCharacterAnimationController* animation = AnimationController()) animation->Initialize();
}

}  // namespace lb::game
