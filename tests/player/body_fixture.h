#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fresh_engine_fixture.h"
#include "platform/PlatformComponents.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/LayerMask.h"
#include "player/BodyComponents.h"
#include "race/CollectableBomb.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/RaceComponents.h"
#include "race/State.h"
#include "race/StateContainer.h"

namespace lb::testing {

// A level's bare bones: registries, ground boxes on the layer "Ground", and racers made from the
// game's own templates.
class BodyTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    StartLevel();
  }

  // An empty level with its registries; also starts each case of a table afresh.
  static void StartLevel() {
    lb::testing::ResetEngineForTests();
    lb::ComponentRegistry& registry = lb::ComponentRegistry::Current();
    lb::RegisterPlatformComponents(registry);
    game::RegisterRaceComponents(registry);
    game::RegisterBodyComponents(registry);
    // The character's animation controller names an idle behaviour registered by the game.
    world().Service<lb::StateMachineBehaviours>().Register<lb::StateMachineBehaviour>("RandomIdle");
    lb::GameObject& registries = world().CreateGameObject("Registries");
    registries.AddComponent<game::ColorRegistryContainer>();
    registries.AddComponent<game::StateContainer>();
  }

  // Without friction a driven body keeps exactly the velocity it was given, so steps can be checked
  // by number.
  static void WithoutFriction() {
    lb::PhysicsSettings settings = lb::Physics::world().settings();
    settings.friction = 0.0f;
    lb::Physics::world().Configure(settings);
  }

  // A static box whose top face is at the given height.
  static lb::GameObject& Ground(lb::Vec3 topCenter, lb::Vec3 size,
                                std::optional<game::ColorObj> colour = game::ColorObj::Blue,
                                std::optional<game::StateEnm> state = std::nullopt, const std::string& name = "Lane") {
    lb::GameObject& lane = world().CreateGameObject(name);
    lane.set_layer(lb::LayerMask::NameToLayer("Ground"));
    lane.transform().set_position(topCenter - lb::Vec3{0.0f, size.y * 0.5f, 0.0f});
    lane.AddComponent<lb::BoxCollider>().set_size(size);
    if (colour) lane.AddComponent<game::ColorType>().type = *colour;
    if (state) lane.AddComponent<game::State>().state = *state;
    return lane;
  }

  // A ball as the spawner lays them: a trigger sphere on the layer "Collectable".
  static lb::GameObject& Ball(lb::Vec3 position, std::optional<game::ColorObj> colour) {
    lb::GameObject& ball = world().CreateGameObject("Ball");
    ball.set_layer(lb::LayerMask::NameToLayer("Collectable"));
    ball.transform().set_position(position);
    auto& collider = ball.AddComponent<lb::SphereCollider>();
    collider.set_radius(0.5f);
    collider.set_isTrigger(true);
    if (colour) ball.AddComponent<game::ColorType>().type = *colour;
    ball.AddComponent<game::CollectableBomb>();
    return ball;
  }

  static lb::GameObject& Player(lb::Vec3 position) {
    auto prefab = lb::Resources::Current().LoadTemplate("Prefabs/Player");
    EXPECT_TRUE(prefab) << prefab.error();
    lb::GameObject* player = lb::Instantiate(lb::World::Current(), *prefab, position, lb::Quat::identity);
    EXPECT_NE(player, nullptr);
    return *player;
  }

  // 50 Hz frames: exactly one physics step each.
  static void Steps(int steps) { StepFrames(steps, 0.02); }
};

}  // namespace lb::testing
