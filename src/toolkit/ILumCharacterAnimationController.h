#pragma once

namespace lb {
class Animator;
}

namespace lb::game {
class LumCharacterAnimationParameterSettings;

// The animation part of a toolkit character.
class ILumCharacterAnimationController {
 public:
  virtual ~ILumCharacterAnimationController() = default;

  virtual lb::Animator* AnimationComponent() = 0;
  virtual void SetAnimationComponent(lb::Animator* animator) = 0;
  // Set by the death animations; a dead character does not move.
  virtual bool IsDeath() const = 0;
  virtual void SetIsDeath(bool value) = 0;
  virtual LumCharacterAnimationParameterSettings* ParameterSettings() const = 0;
  virtual void SetParameterSettings(LumCharacterAnimationParameterSettings* settings) = 0;

  virtual void Initialize() = 0;
  virtual void Move(float value) = 0;
  virtual void PlayDeathBackwardAnimation() = 0;
  virtual void PlayDeathForwardAnimation() = 0;
  virtual void PlayFightIdleAnimation() = 0;
  virtual void PlayIdleAnimation() = 0;
  virtual void PlayJumpAnimation() = 0;
  virtual void PlayJoyfulJumpAnimation() = 0;
  virtual void StopMovement() = 0;
};

}  // namespace lb::game
