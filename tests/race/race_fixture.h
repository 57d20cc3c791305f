#pragma once

#include "fresh_engine_fixture.h"
#include "race/RaceParticipants.h"

namespace lb::testing {

// A fresh world, fresh singletons and a clean bus for every case.
class RaceTest : public FreshEngineTest {};

}  // namespace lb::testing

// Stands in for the bots layer's brain: the race rules only hold bots and switch them on and off.
// It defines the game's own BotInput, so it lives in the game's namespace.
namespace lb::game {

class BotInput : public BotInputBase {
 public:
  lb::Ref<BotInput> AsBotInput() override { return this; }
  void Activate() override { active = true; }
  void Disable() override { active = false; }
  bool active = true;
};

}  // namespace lb::game
