#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine_fixture.h"
#include "platform/math/MathAsserts.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/navigation/NavigationService.h"
#include "platform/scene/GameObject.h"

namespace lb::testing {

// A floor whose top is at y = 0, centred on the origin.
inline void AddFloor(NavMeshBuildSource& source, float width, float length, Vec3 center = Vec3::zero) {
  source.AddBox(center + Vec3{0.0f, -0.5f, 0.0f}, {width, 1.0f, length});
}

// Horizontal distance from p to an axis-aligned box's footprint; 0 inside it.
inline float DistanceToFootprint(Vec3 p, Vec3 boxCenter, Vec3 boxSize) {
  const float dx = std::max(0.0f, std::abs(p.x - boxCenter.x) - boxSize.x * 0.5f);
  const float dz = std::max(0.0f, std::abs(p.z - boxCenter.z) - boxSize.z * 0.5f);
  return std::sqrt(dx * dx + dz * dz);
}

class NavigationTest : public EngineTest {
 protected:
  static NavigationService& navigation() { return world().Service<NavigationService>(); }

  static void Bake(const NavMeshBuildSource& source) { ASSERT_TRUE(navigation().Bake(source)); }

  static NavMeshAgent& SpawnAgent(Vec3 position, const char* name = "Agent") {
    GameObject& object = world().CreateGameObject(name);
    object.transform().set_position(position);
    return object.AddComponent<NavMeshAgent>();
  }

  // Steps frames until done() holds, at most maxFrames; calls each() after every frame.
  static int StepUntil(
      const std::function<bool()>& done, int maxFrames, const std::function<void()>& each = [] {}) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      world().Step(1.0 / 60.0);
      each();
      if (done()) return frame;
    }
    return -1;
  }

  static bool Arrived(const NavMeshAgent& agent) {
    return agent.hasPath() && agent.pathStatus() == NavMeshPathStatus::PathComplete &&
           agent.remainingDistance() <= agent.stoppingDistance;
  }
};

}  // namespace lb::testing
