/*
 * Computes the animator handles from the parameter names.
 */
#include "toolkit/LumCharacterAnimationParameterSettings.h"

#include "platform/animation/Animator.h"

namespace lb::game {

// Handles do not follow later name changes, so run this again after changing a name. A new
// parameter needs its line here, or its handle stays 0.
void LumCharacterAnimationParameterSettings::Initialize() {
  deathBackwardParameterHashId_ = lb::Animator::StringToHash(deathBackwardParameterName);
  deathForwardParameterHashId_ = lb::Animator::StringToHash(deathForwardParameterName);
  fightIdleParameterHashId_ = lb::Animator::StringToHash(fightIdleParameterName);
  idleParameterHashId_ = lb::Animator::StringToHash(idleParameterName);
  jumpParameterHashId_ = lb::Animator::StringToHash(jumpParameterName);
  joyfulJumpParameterHashId_ = lb::Animator::StringToHash(joyfulJumpParameterName);
  moveSpeedParameterHashId_ = lb::Animator::StringToHash(moveSpeedParameterName);
}

}  // namespace lb::game
