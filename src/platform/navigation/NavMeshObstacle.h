#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace lb {

// Marks the static colliders of its object and of every object below it as carved out of the
// navigation mesh when it is baked: agents walk around them, never over them, whatever their
// layer. Takes effect at the next bake; has no fields.
class NavMeshObstacle final : public Component {
 public:
  std::string_view typeName() const override { return "NavMeshObstacle"; }
};

}  // namespace lb
