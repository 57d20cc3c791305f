#include "bots/RandomIdle.h"

#include "platform/animation/Animator.h"
#include "platform/random/Random.h"

namespace lb::game {

namespace {

bool IsIdleParameter(const lb::AnimatorControllerParameter& parameter) {
  return parameter.type == lb::AnimatorControllerParameterType::Bool && parameter.name.starts_with(RandomIdle::kPrefix);
}

}  // namespace

void RandomIdle::OnStateEnter(lb::Animator& animator, const lb::AnimatorStateInfo& /*state*/, int /*layer*/) {
  // Counted, then the chosen one found again: no list is built on every entry.
  int count = 0;
  for (const lb::AnimatorControllerParameter& parameter : animator.parameters())
    if (IsIdleParameter(parameter)) ++count;
  if (count == 0) return;
  int chosen = lb::Random::Range(0, count);
  for (const lb::AnimatorControllerParameter& parameter : animator.parameters()) {
    if (!IsIdleParameter(parameter)) continue;
    if (chosen-- == 0) {
      animator.SetBool(lb::Animator::StringToHash(parameter.name), true);
      return;
    }
  }
}

}  // namespace lb::game
