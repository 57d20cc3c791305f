/*
 * Pairs each animator parameter name with an integer handle, so that callers need not pass strings
 * on every update. The names are the input, Initialize hashes them, and the getters return the
 * stored results. Until Initialize has run, the getters return 0.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/data/DataAsset.h"

namespace lb::game {

// The animation parameter names of a toolkit character and their hashed handles, which
// Initialize computes.
class LumCharacterAnimationParameterSettings : public lb::DataAsset {
 public:
  // LumCharacterAnimationController takes the trigger getters as member pointers, so they have to
  // keep this signature: no arguments, const, std::int32_t result.
  std::int32_t DeathBackwardParameterHashId() const { return deathBackwardParameterHashId_; }
  std::int32_t DeathForwardParameterHashId() const { return deathForwardParameterHashId_; }
  std::int32_t FightIdleParameterHashId() const { return fightIdleParameterHashId_; }
  std::int32_t IdleParameterHashId() const { return idleParameterHashId_; }
  std::int32_t JumpParameterHashId() const { return jumpParameterHashId_; }
  std::int32_t JoyfulJumpParameterHashId() const { return joyfulJumpParameterHashId_; }
  std::int32_t MoveSpeedParameterHashId() const { return moveSpeedParameterHashId_; }

  virtual void Initialize();

  // Each name has to match a parameter in the animator's controller. The move speed is set as a
  // float, the others are fired as triggers.
  std::string idleParameterName = "Idle";
  std::string deathBackwardParameterName = "DeathBackward";
  std::string deathForwardParameterName = "DeathForward";
  std::string fightIdleParameterName = "FightIdle";
  std::string jumpParameterName = "Jump";
  std::string joyfulJumpParameterName = "JoyfulJump";
  std::string moveSpeedParameterName = "MoveSpeed";

 private:
  std::int32_t deathBackwardParameterHashId_ = 0;
  std::int32_t deathForwardParameterHashId_ = 0;
  std::int32_t fightIdleParameterHashId_ = 0;
  std::int32_t idleParameterHashId_ = 0;
  std::int32_t jumpParameterHashId_ = 0;
  std::int32_t joyfulJumpParameterHashId_ = 0;
  std::int32_t moveSpeedParameterHashId_ = 0;
};

}  // namespace lb::game
