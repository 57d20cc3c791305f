#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "race/PortalTraveller.h"

namespace lb::game {

// Base of the racers' movement controllers (the player's body, the bots' agents), so that
// passes and triggers can drive any racer alike.
class Controller : public lb::Component, public PortalTraveller {
 public:
  static constexpr std::string_view TypeName() { return "Controller"; }
  std::string_view typeName() const override { return TypeName(); }

  // The racer obeys its driver (input or brain) from now on.
  virtual void Activate() = 0;
  // The racer ignores its driver until activated again.
  virtual void Deactivate() = 0;
  // At position at once, with no motion carried over, ready to move on.
  void Teleport(lb::Vec3 position) override = 0;

 protected:
  Controller() = default;
};

}  // namespace lb::game
