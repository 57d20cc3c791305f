#pragma once

#include "platform/math/Vec3.h"

namespace lb::game {

// One frame of critically damped easing from `current` towards `goal`, without a speed limit.
// `velocity` is the easing's state, kept by the caller between frames; `smoothTime` (seconds)
// below 0.0001 counts as 0.0001. Never overshoots: a step that would pass the goal lands on it
// and stops.
lb::Vec3 SmoothFollowStep(lb::Vec3 current, lb::Vec3 goal, lb::Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace lb::game
