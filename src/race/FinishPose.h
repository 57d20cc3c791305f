#pragma once

#include "platform/math/Quat.h"

namespace lb::game {

// What the finish line needs of the player's body. The player layer's BodyController implements
// it next to being a component, so the race rules can stage the arrival without depending on it.
class IFinishPose {
 public:
  virtual ~IFinishPose() = default;
  virtual void RotateTo(lb::Quat rotation) = 0;
  virtual void Dance() = 0;
  // Stops the player's input from moving the body.
  virtual void Deactivate() = 0;

 protected:
  IFinishPose() = default;
  IFinishPose(const IFinishPose&) = default;
  IFinishPose& operator=(const IFinishPose&) = default;
};

}  // namespace lb::game
