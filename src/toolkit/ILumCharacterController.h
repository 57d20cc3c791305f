/*
 * Declares how a character's three parts are fetched and replaced through their interfaces.
 */
#pragma once

namespace lb::game {

class ILumCharacterAnimationController;
class ILumCharacterInputController;
class ILumCharacterMovementController;

// A toolkit character: its input, movement and animation parts.
class ILumCharacterController {
 public:
  virtual ~ILumCharacterController() = default;

  // The getters are not const because an implementation may search for a part and keep it, as
  // LumCharacterController does; the result can be null.
  virtual ILumCharacterAnimationController* AnimationController() = 0;
  virtual void SetAnimationController(ILumCharacterAnimationController* controller) = 0;
  virtual ILumCharacterInputController* InputController() = 0;
  virtual void SetInputController(ILumCharacterInputController* controller) = 0;
  virtual ILumCharacterMovementController* MovementController() = 0;
  virtual void SetMovementController(ILumCharacterMovementController* controller) = 0;
};

}  // namespace lb::game
