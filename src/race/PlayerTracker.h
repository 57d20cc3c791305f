#pragma once

#include <string_view>

#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "race/RaceParticipants.h"

namespace lb::game {

class Pass;

// On the player's character: when the player's own pass opens, moves the player to the next
// stage and hands control from the cannon back to the body.
class PlayerTracker : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "PlayerTracker"; }
  std::string_view typeName() const override { return TypeName(); }

  lb::Ref<PlayerInputBase> player;  // found on the same object
  lb::CompositeDisposable disposables;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPassOpened(const Pass* opened);
};

}  // namespace lb::game
