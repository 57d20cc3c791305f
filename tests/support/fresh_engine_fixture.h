#pragma once

#include "EngineReset.h"
#include "engine_fixture.h"

namespace lb::testing {

// EngineTest for the game layers: the bus and the singletons start and end each case empty too,
// so no subscription or instance of one case reaches the next.
class FreshEngineTest : public EngineTest {
 protected:
  void SetUp() override { ResetEngineForTests(); }
  void TearDown() override { ResetEngineForTests(); }
};

}  // namespace lb::testing
