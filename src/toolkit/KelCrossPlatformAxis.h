#pragma once

namespace lb::game {

// The horizontal steering axis from a moving finger: the first touch's movement this frame
// times its time delta, signed by its horizontal movement, times the factor, in [-1, 1].
// 0 while no touch moves.
float KelCrossPlatformHorizontalAxis(float mobileSteeringFactor);

}  // namespace lb::game
