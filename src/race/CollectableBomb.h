#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace lb::game {

// Marks a cannonball lying on the ground to be collected; bots find balls by it.
class CollectableBomb : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "CollectableBomb"; }
  std::string_view typeName() const override { return TypeName(); }
};

}  // namespace lb::game
