#pragma once

#include <gtest/gtest.h>

#include "platform/lifecycle/World.h"

namespace lb::testing {

// Every case starts and ends with an empty world, so components that point into a test's
// locals are gone before the locals are.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }

  static World& world() { return World::Current(); }
  // Steps whole frames of the headless host's length.
  static void StepFrames(int frames, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) World::Current().Step(seconds);
  }
};

}  // namespace lb::testing
