/*
 * Tells the registry which enum, components and settings the toolkit offers to level data, and
 * which members of them can be set there. Each entry ties a text name to a C++ type, and each
 * field ties a text name to a pointer to the member. The enum comes first, and both derived
 * controllers come after the base they extend. The names are plain strings, so renaming a member
 * in C++ does not change the name that level data uses.
 */
#include "toolkit/ToolkitComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "toolkit/LumCharacterAnimationController.h"
#include "toolkit/LumCharacterAnimationParameterSettings.h"
#include "toolkit/LumCharacterController.h"
#include "toolkit/LumCharacterInputController.h"
#include "toolkit/LumCharacterMovementController.h"
#include "toolkit/LumCharacterMovementSettings.h"
#include "toolkit/LumClampedObjectRotationWithTouchAndMouse.h"
#include "toolkit/LumContinuousCharacterMovementController.h"
#include "toolkit/LumJoystickSteerController.h"
#include "toolkit/LumLineRendererSetter.h"
#include "toolkit/LumSteerController.h"

namespace lb::game {

void RegisterToolkitComponents(lb::ComponentRegistry& registry) {
  // A mode added to LumSteerMode also needs a pair here, or it has no registered name.
  registry.RegisterEnum<LumSteerMode>("LumSteerMode", {{"AllDirections", LumSteerMode::AllDirections},
                                                       {"Horizontal", LumSteerMode::Horizontal},
                                                       {"Vertical", LumSteerMode::Vertical}});

  using Parameters = LumCharacterAnimationParameterSettings;
  registry.Register<Parameters>("LumCharacterAnimationParameterSettings")
      .Field("idleParameterName", &Parameters::idleParameterName)
      .Field("deathBackwardParameterName", &Parameters::deathBackwardParameterName)
      .Field("deathForwardParameterName", &Parameters::deathForwardParameterName)
      .Field("fightIdleParameterName", &Parameters::fightIdleParameterName)
      .Field("jumpParameterName", &Parameters::jumpParameterName)
      .Field("joyfulJumpParameterName", &Parameters::joyfulJumpParameterName)
      .Field("moveSpeedParameterName", &Parameters::moveSpeedParameterName);
  // The turning speed is called rotationSpeed here but rotateSpeed on LumSteerController below, so
  // the two names are not interchangeable.
  registry.Register<LumCharacterMovementSettings>("LumCharacterMovementSettings")
      .Field("steerMode", &LumCharacterMovementSettings::steerMode)
      .Field("speed", &LumCharacterMovementSettings::speed)
      .Field("animationSpeed", &LumCharacterMovementSettings::animationSpeed)
      .Field("rotationSpeed", &LumCharacterMovementSettings::rotationSpeed);

  // Registered without fields: this entry offers the type by name and exposes none of its members.
  registry.Register<LumCharacterController>("LumCharacterController");
  registry.Register<LumCharacterAnimationController>("LumCharacterAnimationController")
      .Field("parameterSettings", &LumCharacterAnimationController::parameterSettings);
  registry.Register<LumCharacterInputController>("LumCharacterInputController");
  registry.Register<LumCharacterMovementController>("LumCharacterMovementController")
      .Field("settings", &LumCharacterMovementController::settings);
  // Lists no fields of its own; it names as its base the controller registered just above, which
  // has the settings field.
  registry.Register<LumContinuousCharacterMovementController>("LumContinuousCharacterMovementController")
      .Extends<LumCharacterMovementController>();

  // These four members are protected; the friend declaration in LumSteerController is what lets
  // this function take pointers to them.
  registry.Register<LumSteerController>("LumSteerController")
      .Field("steerMode", &LumSteerController::steerMode)
      .Field("currentSpeed", &LumSteerController::currentSpeed)
      .Field("isRotatable", &LumSteerController::isRotatable)
      .Field("rotateSpeed", &LumSteerController::rotateSpeed);
  registry.Register<LumJoystickSteerController>("LumJoystickSteerController").Extends<LumSteerController>();

  using DragRotation = LumClampedObjectRotationWithTouchAndMouse;
  // The alias only shortens the member pointers; the registered name stays the full type name.
  registry.Register<DragRotation>("LumClampedObjectRotationWithTouchAndMouse")
      .Field("sensitivityX", &DragRotation::sensitivityX)
      .Field("sensitivityY", &DragRotation::sensitivityY)
      .Field("minX", &DragRotation::minX)
      .Field("maxX", &DragRotation::maxX)
      .Field("minY", &DragRotation::minY)
      .Field("maxY", &DragRotation::maxY);
  registry.Register<LumLineRendererSetter>("LumLineRendererSetter")
      .Field("startPoint", &LumLineRendererSetter::startPoint)
      .Field("targetPoint", &LumLineRendererSetter::targetPoint);
}

}  // namespace lb::game
