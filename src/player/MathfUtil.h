#pragma once

namespace lb::game {

// Angle helpers for aim limits; all angles in degrees.
class MathfUtil {
 public:
  // Keeps angle within the arc from min to max; every value is first wrapped into [0, 360), and
  // so is the result. An angle far outside the arc need not go to the nearer bound.
  static float ClampAngle(float angle, float min, float max);
};

}  // namespace lb::game
