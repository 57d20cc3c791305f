#pragma once

#include <string_view>

#include "race/RegistryContainerBase.h"
#include "race/State.h"

namespace lb::game {

// Reads the lock state of walkable surfaces.
class StateContainer : public RegistryContainerBase<StateContainer, State> {
 public:
  static constexpr std::string_view TypeName() { return "StateContainer"; }

  // Only a live State that reads Locked locks; an object without one is never locked.
  bool IsLocked(const lb::GameObject& object);

 protected:
  State* GetDefaultValue() override { return nullptr; }
  State* GetObjectValue(const lb::GameObject& object, const lb::Ref<State>& registered) override;
};

}  // namespace lb::game
