#pragma once

#include <cstdint>
#include <random>

#include "platform/math/Vec3.h"

namespace lb {

// The one seeded generator all game randomness comes from, so a seed replays a race exactly.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  // [minInclusive, maxExclusive); gives min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [min, max], both inclusive.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vec3 insideUnitSphere();

 private:
  static std::mt19937& engine();
};

}  // namespace lb
