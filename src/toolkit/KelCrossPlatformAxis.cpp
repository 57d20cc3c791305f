/*
 * Turns the movement of the first touch into a steering value; further touches are ignored.
 */
#include "toolkit/KelCrossPlatformAxis.h"

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

namespace lb::game {

float KelCrossPlatformHorizontalAxis(float mobileSteeringFactor) {
  if (lb::Input::touchCount() == 0) return 0;
  const lb::Touch touch = lb::Input::GetTouch(0);
  if (touch.phase != lb::TouchPhase::Moved) return 0;
  // A delta of (-3, 4) over 0.02 with factor 5 gives 0.1 here and -0.5 below.
  const float movement = touch.deltaPosition.magnitude() * touch.deltaTime;
  return lb::Mathf::Clamp(movement * lb::Mathf::Sign(touch.deltaPosition.x) * mobileSteeringFactor, -1.0f, 1.0f);
}

}  // namespace lb::game
