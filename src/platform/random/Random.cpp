#include "platform/random/Random.h"

#include <utility>

namespace lb {

std::mt19937& Random::engine() {
  static std::mt19937 generator(12345u);
  return generator;
}

void Random::InitState(std::uint32_t seed) { engine().seed(seed); }

// Distributions are written out rather than taken from <random>, whose results differ between
// standard libraries; a seed must replay the same race everywhere.
int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(engine()() % span));
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * value();
}

float Random::value() { return static_cast<float>(static_cast<double>(engine()()) / double(std::mt19937::max())); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

}  // namespace lb
