#pragma once

#include "fresh_engine_fixture.h"
#include "race/RaceParticipants.h"

// A fresh world, fresh singletons and a clean bus for every case.
class RaceTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
  }
  void TearDown() override {
    FreshEngineTest::TearDown();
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
