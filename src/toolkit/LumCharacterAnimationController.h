#pragma once

#include <cstdint>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "toolkit/ILumCharacterAnimationController.h"
#include "toolkit/LumCharacterAnimationParameterSettings.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Drives a toolkit character's animator through the parameters named in its settings.
class LumCharacterAnimationController : public lb::Component, public ILumCharacterAnimationController {
 public:
  static constexpr std::string_view TypeName() { return "LumCharacterAnimationController"; }
  std::string_view typeName() const override { return TypeName(); }

  // Found on first use: on the same object, else among its children.
  lb::Animator* AnimationComponent() override;
  void SetAnimationComponent(lb::Animator* animator) override { anim = animator; }
  bool IsDeath() const override { return isDeath; }
  void SetIsDeath(bool value) override { isDeath = value; }
  LumCharacterAnimationParameterSettings* ParameterSettings() const override { return parameterSettings.get(); }
  void SetParameterSettings(LumCharacterAnimationParameterSettings* settings) override { parameterSettings = settings; }

  // Hashes the parameter names of the settings.
  void Initialize() override;
  // Sets the walk parameter.
  void Move(float value) override;
  void PlayDeathBackwardAnimation() override;
  void PlayDeathForwardAnimation() override;
  void PlayFightIdleAnimation() override;
  void PlayIdleAnimation() override;
  void PlayJumpAnimation() override;
  void PlayJoyfulJumpAnimation() override;
  void StopMovement() override { Move(0); }

 private:
  friend void RegisterToolkitComponents(lb::ComponentRegistry& registry);
  using Handle = std::int32_t (LumCharacterAnimationParameterSettings::*)() const;

  // Stops the walk, then fires the trigger behind the handle.
  void Play(Handle trigger);

  lb::Ref<lb::Animator> anim;
  lb::Ref<LumCharacterAnimationParameterSettings> parameterSettings;  // level data
  bool isDeath = false;
};

}  // namespace lb::game
