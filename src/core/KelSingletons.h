#pragma once

#include <vector>

namespace lb::game {

// Singleton state (shutdown flags, cached instances) lives for the whole run, one per class.
// Each class registers how to forget it, so tests that start a fresh world can start fresh
// singletons too.
class KelSingletons {
 public:
  using ResetFunction = void (*)();

  // The one State of its kind, registered for reset on first use. State has Reset().
  template <class State>
  static State& StateOf() {
    static State state;
    [[maybe_unused]] static const bool registered = (AddReset([] { state.Reset(); }), true);
    return state;
  }

  static void AddReset(ResetFunction reset);
  // Back to "never used" for every singleton class touched so far. Tests only.
  static void ResetAllForTests();

 private:
  static std::vector<ResetFunction>& resets();
};

}  // namespace lb::game
