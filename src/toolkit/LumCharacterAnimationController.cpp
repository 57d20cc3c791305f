/*
 * Passes movement speed and one-shot animations to the animator, using hashes held by the
 * parameter settings. Initialize has to run before the other calls, since the hashes are 0 until
 * then. The one-shot methods go through Play, each choosing its trigger with a pointer to a
 * settings getter. Without an animator or settings the calls leave the animator alone.
 */
#include "toolkit/LumCharacterAnimationController.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

lb::Animator* LumCharacterAnimationController::AnimationComponent() {
  if (!anim) {
    anim = GetComponent<lb::Animator>();
    if (!anim) anim = GetComponentInChildren<lb::Animator>();
  }
  return anim.get();
}

void LumCharacterAnimationController::Initialize() {
  if (auto* settings = ParameterSettings())
    settings->Initialize();
  else
    lb::Log::Error(*this, "no parameter settings; its animations do not play");
}

void LumCharacterAnimationController::Move(float value) {
  lb::Animator* animator = AnimationComponent();
  LumCharacterAnimationParameterSettings* settings = ParameterSettings();
  if (animator && settings) animator->SetFloat(settings->MoveSpeedParameterHashId(), value);
}

void LumCharacterAnimationController::Play(Handle trigger) {
  // Zeroes the speed parameter first, so the walk value does not linger under the triggered
  // animation.
  StopMovement();
  lb::Animator* animator = AnimationComponent();
  LumCharacterAnimationParameterSettings* settings = ParameterSettings();
  if (animator && settings) animator->SetTrigger((settings->*trigger)());
}

void LumCharacterAnimationController::PlayDeathBackwardAnimation() {
  // The flag is set even if no animator can play the animation, and movement checks it. Nothing in
  // this class clears it; a revival has to call SetIsDeath(false).
  SetIsDeath(true);
  Play(&LumCharacterAnimationParameterSettings::DeathBackwardParameterHashId);
}

void LumCharacterAnimationController::PlayDeathForwardAnimation() {
  SetIsDeath(true);
  Play(&LumCharacterAnimationParameterSettings::DeathForwardParameterHashId);
}

void LumCharacterAnimationController::PlayFightIdleAnimation() {
  Play(&LumCharacterAnimationParameterSettings::FightIdleParameterHashId);
}

void LumCharacterAnimationController::PlayIdleAnimation() {
  Play(&LumCharacterAnimationParameterSettings::IdleParameterHashId);
}

void LumCharacterAnimationController::PlayJumpAnimation() {
  Play(&LumCharacterAnimationParameterSettings::JumpParameterHashId);
}

void LumCharacterAnimationController::PlayJoyfulJumpAnimation() {
  Play(&LumCharacterAnimationParameterSettings::JoyfulJumpParameterHashId);
}

}  // namespace lb::game
