#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/math/MathAsserts.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/rx/MessageBroker.h"
#include "race/DestructionComponents.h"
#include "race/RaceComponents.h"
#include "race_fixture.h"

namespace lb::testing {

// The engine, the race's types and a clean bus, over the game's own content.
class DestructionTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    lb::ComponentRegistry& registry = lb::ComponentRegistry::Current();
    lb::RegisterPlatformComponents(registry);
    game::RegisterRaceComponents(registry);
    game::RegisterDestructionComponents(registry);
  }
  void TearDown() override { RaceTest::TearDown(); }

  // A fresh world for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }

  static lb::TemplateRef Template(const std::string& path) {
    auto loaded = lb::Resources::Current().LoadTemplate(path);
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? *loaded : nullptr;
  }
  static lb::GameObject& Spawn(const std::string& templatePath) {
    lb::GameObject* copy = lb::Instantiate(lb::World::Current(), Template(templatePath));
    EXPECT_NE(copy, nullptr) << templatePath;
    return *copy;
  }
  static double Now() { return world().time().unscaledTimeAsDouble(); }
  // Whole frames until at least `seconds` of real time have passed.
  static void StepSeconds(double seconds) {
    const double end = Now() + seconds - 1e-9;
    while (Now() < end) world().Step(1.0 / 60.0);
  }
};

}  // namespace lb::testing
