#pragma once

#include <string_view>

#include "platform/animation/StateMachineBehaviour.h"

namespace lb::game {

// Animation-state behaviour: each time its state is entered, sets one of the controller's bool
// parameters whose names begin with "idle" (case-sensitive) to true, chosen uniformly.
class RandomIdle final : public lb::StateMachineBehaviour {
 public:
  static constexpr std::string_view kPrefix = "idle";

  void OnStateEnter(lb::Animator& animator, const lb::AnimatorStateInfo& state, int layer) override;
};

}  // namespace lb::game
