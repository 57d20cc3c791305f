#pragma once

#include "core/KelSingletons.h"
#include "engine_fixture.h"
#include "platform/rx/MessageBroker.h"
#include "race/RaceParticipants.h"

// A fresh world, fresh singletons and a clean bus for every case.
class RaceTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    KelSingletons::ResetAllForTests();
    lb::MessageBroker::Reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    KelSingletons::ResetAllForTests();
    lb::MessageBroker::Reset();
  }
};

// Stands in for the bots layer's brain: the race rules only hold bots and switch them on and off.
class BotInput : public BotInputBase {
 public:
  lb::Ref<BotInput> AsBotInput() override { return this; }
  void Activate() override { active = true; }
  void Disable() override { active = false; }
  bool active = true;
};
