#pragma once

#include <string_view>

#include "bots/BotState.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class CanonController;

// Walks to the bot's cannon on its stage, then every frame turns the cannon a step towards the
// first standing obstacle of the bot's pass and fires a carried ball whenever the aim is within
// kAimTolerance and the cannon is ready. Idle once the backpack is empty, or at once without a
// cannon.
class BotCanonState : public BotState, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "BotCanonState"; }
  std::string_view typeName() const override { return TypeName(); }

  static constexpr float kArrivalDistance = 0.2f;  // m from the cannon's spot that counts as there
  static constexpr float kAimTolerance = 3.0f;     // degrees between the cannon's heading and the target

  CanonController* Cannon() const { return canonController.get(); }
  bool Firing() const { return fire; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDrawDebug() override;

 protected:
  void ReachedTarget() override;

 private:
  // Turns the cannon a step towards the target and tells whether it now points at it.
  bool IsTargetInRange();

  lb::Ref<CanonController> canonController;
  bool fire = false;  // the bot stands at the cannon
};

}  // namespace lb::game
