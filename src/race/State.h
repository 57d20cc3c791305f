#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "race/StateEnm.h"

namespace lb::game {

// Whether the walkable surface it sits on is closed; bridges open theirs.
class State : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "State"; }
  std::string_view typeName() const override { return TypeName(); }

  StateEnm Value() const { return state; }
  void Lock() { state = StateEnm::Locked; }
  void Unlock() { state = StateEnm::Unlocked; }

  StateEnm state = StateEnm::Locked;  // level data
};

}  // namespace lb::game
