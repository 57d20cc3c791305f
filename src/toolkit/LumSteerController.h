#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "toolkit/LumSteerMode.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// Steers its object by two axes: over the ground in world directions, or forward with turning.
// Its owner calls Steer; nothing here runs by itself.
class LumSteerController : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "LumSteerController"; }
  std::string_view typeName() const override { return TypeName(); }

  // A moving touch steers harder than the given axis in Horizontal mode.
  static constexpr float kMobileSteeringFactor = 3;

  virtual LumSteerMode SteerMode() const { return steerMode; }
  virtual void SetSteerMode(LumSteerMode value) { steerMode = value; }
  virtual float CurrentSpeed() const { return currentSpeed; }
  virtual void SetCurrentSpeed(float value) { currentSpeed = value; }
  virtual bool IsRotatable() const { return isRotatable; }
  virtual void SetIsRotatable(bool value) { isRotatable = value; }
  virtual float RotateSpeed() const { return rotateSpeed; }
  virtual void SetRotateSpeed(float value) { rotateSpeed = value; }

  void Steer(float horizontal, float vertical);

 protected:
  // Faces the world direction (horizontal, 0, vertical) and moves along it.
  virtual void OnSteerAllDirections(float horizontal, float vertical);
  // Runs forward in its own axes; turns by the axis, or slides sideways when it may not turn.
  virtual void OnSteerHorizontal(float horizontal);

  LumSteerMode steerMode = LumSteerMode::AllDirections;
  float currentSpeed = 0;  // units per second
  bool isRotatable = true;
  float rotateSpeed = 0;  // degrees per second at a full axis

 private:
  friend void RegisterToolkitComponents(lb::ComponentRegistry& registry);
};

}  // namespace lb::game
