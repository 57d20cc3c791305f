/*
 * Replaces the world first, then empties the message bus, then resets the game's singletons.
 */
#include "EngineReset.h"

#include "core/KelSingletons.h"
#include "platform/lifecycle/World.h"
#include "platform/rx/MessageBroker.h"

namespace lb::testing {

void ResetEngineForTests() {
  World::Reset();
  MessageBroker::Reset();
  game::KelSingletons::ResetAllForTests();
}

}  // namespace lb::testing
