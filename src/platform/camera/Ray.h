#pragma once

#include "platform/math/Vec3.h"

namespace lb {

// A half-line from origin along a unit direction.
struct Ray {
  Vec3 origin;
  Vec3 direction = Vec3::forward;

  constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace lb
