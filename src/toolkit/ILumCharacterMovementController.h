#pragma once

namespace lb::game {

class ILumCharacterAnimationController;
class ILumCharacterInputController;
class LumCharacterMovementSettings;

// The movement part of a toolkit character.
class ILumCharacterMovementController {
 public:
  virtual ~ILumCharacterMovementController() = default;

  virtual ILumCharacterAnimationController* AnimationController() = 0;
  virtual void SetAnimationController(ILumCharacterAnimationController* controller) = 0;
  virtual ILumCharacterInputController* InputController() = 0;
  virtual void SetInputController(ILumCharacterInputController* controller) = 0;
  virtual LumCharacterMovementSettings* Settings() const = 0;
  virtual void SetSettings(LumCharacterMovementSettings* settings) = 0;

  // Moves by the input, as the steer mode says.
  virtual void Move() = 0;
  virtual void Move(float horizontalAxisValue) = 0;
  virtual void Move(float horizontalAxisValue, float verticalAxisValue) = 0;
};

}  // namespace lb::game
