#pragma once

#include "EngineTest.h"
#include "core/KelSingletons.h"

// A fresh world and fresh singletons for every case.
class RaceTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    KelSingletons::ResetAllForTests();
  }
  void TearDown() override {
    EngineTest::TearDown();
    KelSingletons::ResetAllForTests();
  }
};
