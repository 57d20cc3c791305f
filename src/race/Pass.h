#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "race/Destructible.h"

namespace lb::game {

// The obstacle that closes a stage towards the next one; a bridge or a portal.
class Pass : public lb::Component {
 public:
  std::string_view typeName() const override { return "Pass"; }

  bool IsOpen() const { return isOpen; }
  const std::vector<lb::Ref<Destructible>>& Destructibles() const { return destructibles; }
  // The guards still to be destroyed, for the bots to aim at.
  virtual std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const = 0;
  // The first of GetSolidDestructibles(), or none; passes override it to build no list, since
  // an aiming bot asks every frame.
  virtual Destructible* FirstSolidDestructible() const {
    const std::vector<lb::Ref<Destructible>> solid = GetSolidDestructibles();
    return solid.empty() ? nullptr : solid.front().get();
  }
  // Where a racer that has gone through starts the next stage; `onward` points from this stage
  // towards the next one. Here by default.
  virtual lb::Vec3 ArrivalPoint(lb::Vec3 /*onward*/) const { return transform().position(); }

 protected:
  Pass() = default;
  void SetOpen(bool open) { isOpen = open; }
  void SetDestructibles(std::vector<lb::Ref<Destructible>> value) { destructibles = std::move(value); }

 private:
  bool isOpen = false;
  std::vector<lb::Ref<Destructible>> destructibles;
};

}  // namespace lb::game
