#pragma once

#include "platform/data/DataAsset.h"
#include "toolkit/LumSteerMode.h"

namespace lb {
class ComponentRegistry;
}

namespace lb::game {

// How a toolkit character moves; set in its data asset.
class LumCharacterMovementSettings : public lb::DataAsset {
 public:
  virtual LumSteerMode SteerMode() const { return steerMode; }
  virtual float Speed() const { return speed; }
  virtual float AnimationSpeed() const { return animationSpeed; }
  virtual float RotationSpeed() const { return rotationSpeed; }

 protected:
  LumSteerMode steerMode = LumSteerMode::Horizontal;
  float speed = 7;              // units per second, forward
  float animationSpeed = 2.5f;  // value of the walk parameter while moving
  float rotationSpeed = 100;    // degrees per second at a full horizontal axis

 private:
  friend void RegisterToolkitComponents(lb::ComponentRegistry& registry);
};

}  // namespace lb::game
