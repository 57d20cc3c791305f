#pragma once

#include "platform/math/Vec3.h"

namespace lb::game {

// A racer's movement that a portal can carry elsewhere. The player's body and the bots'
// navigation controller implement it; the portal finds it among the racer's components.
class PortalTraveller {
 public:
  virtual void Teleport(lb::Vec3 position) = 0;

 protected:
  PortalTraveller() = default;
  ~PortalTraveller() = default;
};

}  // namespace lb::game
