#pragma once

#include "platform/math/Vec3.h"

namespace lb {
class Transform;
}

namespace lb::game {

// A machine the player's input can take over (the cannon).
class IController {
 public:
  virtual ~IController() = default;

  // Where the character operating the machine stands; none if the level left it unset.
  virtual lb::Transform* CharacterPosition() const = 0;
  // Whether the machine currently takes input.
  virtual bool Active() const = 0;
  virtual bool IsGrounded() const = 0;
  // Joystick input: x horizontal, y vertical, z 0.
  virtual void Move(lb::Vec3 dir) = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  // True exactly when a shot left.
  virtual bool Fire() = 0;

 protected:
  IController() = default;
  IController(const IController&) = default;
  IController& operator=(const IController&) = default;
};

}  // namespace lb::game
