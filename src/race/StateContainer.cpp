/*
 * Answers whether an object's surface is closed by reading its registered State at call time, so a
 * later Lock or Unlock shows on the next query.
 */
#include "race/StateContainer.h"

namespace lb::game {

bool StateContainer::IsLocked(const lb::GameObject& object) {
  const State* state = Live(Get(object));
  return state && state->Value() == StateEnm::Locked;
}

State* StateContainer::GetObjectValue(const lb::GameObject& /*object*/, const lb::Ref<State>& registered) {
  return registered.get();
}

}  // namespace lb::game
