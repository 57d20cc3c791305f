/*
 * Converts lock states to and from their exact, case-sensitive names; an unknown name gives
 * nullopt.
 */
#include "race/StateEnm.h"

namespace lb::game {

std::string_view ToString(StateEnm state) {
  switch (state) {
    case StateEnm::Locked: return "Locked";
    case StateEnm::Unlocked: return "Unlocked";
  }
  // Reached only by a value outside the enum, such as a cast 2.
  return {};
}

std::optional<StateEnm> StateEnmFromString(std::string_view name) {
  if (name == "Locked") return StateEnm::Locked;
  if (name == "Unlocked") return StateEnm::Unlocked;
  return std::nullopt;
}

}  // namespace lb::game
