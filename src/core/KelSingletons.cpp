/*
 * Keeps one list of reset functions, filled as singleton states are first used, and runs them in
 * registration order.
 */
#include "core/KelSingletons.h"

namespace lb::game {

void KelSingletons::AddReset(ResetFunction reset) { resets().push_back(reset); }

void KelSingletons::ResetAllForTests() {
  for (ResetFunction reset : resets()) reset();
}

std::vector<KelSingletons::ResetFunction>& KelSingletons::resets() {
  static std::vector<ResetFunction> registered;
  return registered;
}

}  // namespace lb::game
