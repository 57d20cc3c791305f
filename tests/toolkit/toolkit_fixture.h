/*
 * Test base that adds component registration and scripted input to the engine fixture, plus a
 * per-axis vector comparison.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/PlatformComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Vec3.h"
#include "toolkit/ToolkitComponents.h"

namespace lb::testing {

// An empty world with the engine and toolkit types registered and a scripted pointer and keyboard.
class ToolkitTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, then both type sets go into the current registry.
    EngineTest::SetUp();
    lb::RegisterPlatformComponents(lb::ComponentRegistry::Current());
    game::RegisterToolkitComponents(lb::ComponentRegistry::Current());
    input = &lb::Input::InstallSource<lb::ScriptedInputSource>();
  }

  // Length of one frame at 60 frames per second, in seconds.
  static constexpr float kFrame = 1.0f / 60.0f;
  // Borrowed pointer, null until SetUp has installed the source.
  lb::ScriptedInputSource* input = nullptr;
};

inline void ExpectNear(lb::Vec3 actual, lb::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace lb::testing
