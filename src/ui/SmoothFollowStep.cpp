/*
 * Steps a damped spring towards a goal, with k approximating exp(-x).
 */
#include "ui/SmoothFollowStep.h"

#include <algorithm>

namespace lb::game {

lb::Vec3 SmoothFollowStep(lb::Vec3 current, lb::Vec3 goal, lb::Vec3& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const lb::Vec3 offset = current - goal;
  const lb::Vec3 pull = (velocity + offset * omega) * deltaTime;
  velocity = (velocity - pull * omega) * k;
  lb::Vec3 result = goal + (offset + pull) * k;
  // Positive when the result lies beyond the goal as seen from the start; velocity is cleared so
  // the next step does not carry on past it.
  if (lb::Vec3::Dot(goal - current, result - goal) > 0) {
    result = goal;
    velocity = lb::Vec3::zero;
  }
  return result;
}

}  // namespace lb::game
