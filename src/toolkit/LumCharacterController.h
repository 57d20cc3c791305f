#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "toolkit/ILumCharacterAnimationController.h"
#include "toolkit/ILumCharacterController.h"
#include "toolkit/ILumCharacterInputController.h"
#include "toolkit/ILumCharacterMovementController.h"

namespace lb::game {

// Holds a toolkit character's parts together and initialises its animation when started.
class LumCharacterController : public lb::Component, public ILumCharacterController {
 public:
  static constexpr std::string_view TypeName() { return "LumCharacterController"; }
  std::string_view typeName() const override { return TypeName(); }

  // Each found on first use: on the same object, else among its children.
  ILumCharacterAnimationController* AnimationController() override;
  void SetAnimationController(ILumCharacterAnimationController* controller) override;
  ILumCharacterInputController* InputController() override;
  void SetInputController(ILumCharacterInputController* controller) override;
  ILumCharacterMovementController* MovementController() override;
  void SetMovementController(ILumCharacterMovementController* controller) override;

  void Start() override;

 private:
  lb::Ref<lb::Component> animationController;
  lb::Ref<lb::Component> inputController;
  lb::Ref<lb::Component> movementController;
};

}  // namespace lb::game
