#include "platform/time/Time.h"

#include <algorithm>

namespace lb {

void Time::BeginFrame(double unscaledSeconds) {
  unscaledDeltaTime_ = std::clamp(unscaledSeconds, 0.0, kMaximumDelta);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
}

bool Time::TakeFixedStep() {
  // A small tolerance keeps rounding (a 0.02f frame, sums of 1/60) from dropping a step.
  if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-6) {
    inFixedStep_ = false;
    return false;
  }
  fixedTime_ += fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

}  // namespace lb
