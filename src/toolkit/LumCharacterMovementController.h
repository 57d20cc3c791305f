#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "toolkit/ILumCharacterAnimationController.h"
#include "toolkit/ILumCharacterInputController.h"
#include "toolkit/ILumCharacterMovementController.h"
#include "toolkit/LumCharacterMovementSettings.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Runs a toolkit character forward along its own facing and turns it by the horizontal axis.
class LumCharacterMovementController : public lb::Component, public ILumCharacterMovementController {
 public:
  static constexpr std::string_view TypeName() { return "LumCharacterMovementController"; }
  std::string_view typeName() const override { return TypeName(); }

  // Each found on first use: on the same object, else among its children.
  ILumCharacterAnimationController* AnimationController() override;
  void SetAnimationController(ILumCharacterAnimationController* controller) override;
  ILumCharacterInputController* InputController() override;
  void SetInputController(ILumCharacterInputController* controller) override;
  LumCharacterMovementSettings* Settings() const override { return settings.get(); }
  void SetSettings(LumCharacterMovementSettings* value) override { settings = value; }

  // Horizontal: steer by the horizontal axis; AllDirections: both axes; Vertical: nothing.
  void Move() override;
  void Move(float horizontalAxisValue) override { Move(horizontalAxisValue, 0); }
  // No vertical input still runs at full speed; a dead character stays put.
  void Move(float horizontalAxisValue, float verticalAxisValue) override;

 private:
  friend void RegisterToolkitComponents(lb::ComponentRegistry& registry);

  // Once per component: a character without its parts is a level data fault, not a frame's.
  void ReportMissing(std::string_view what);

  lb::Ref<LumCharacterMovementSettings> settings;  // level data
  lb::Ref<lb::Component> animationController;
  lb::Ref<lb::Component> inputController;
  bool reportedMissing_ = false;
};

}  // namespace lb::game
