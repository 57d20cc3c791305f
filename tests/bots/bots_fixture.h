#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "SceneText.h"
#include "bots/BotInput.h"
#include "bots/BotsComponents.h"
#include "bots/NavmeshController.h"
#include "fresh_engine_fixture.h"
#include "platform/PlatformComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/Physics.h"
#include "player/BodyComponents.h"
#include "player/CannonComponents.h"
#include "race/DestructionComponents.h"
#include "race/PassComponents.h"
#include "race/RaceComponents.h"
#include "race/RefereeComponents.h"
#include "race/StageComponents.h"

namespace lb::testing {

// Builds the text of a small level: objects are JSON written by the helpers below.
class LevelText {
 public:
  LevelText& Add(std::string object) {
    objects_.push_back(std::move(object));
    return *this;
  }
  std::string Text() const {
    std::string text = "{\"objects\": [";
    for (std::size_t i = 0; i < objects_.size(); ++i) text += (i ? ",\n" : "\n") + objects_[i];
    return text + "]}";
  }

  static std::string Vec(lb::Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
  }
  static std::string Refs(std::initializer_list<std::string_view> paths) {
    std::string list = "[";
    for (std::string_view path : paths)
      list += (list.size() > 1 ? ", " : "") + std::string("{\"ref\": \"") + std::string(path) + "\"}";
    return list + "]";
  }

  // The per-level singletons a race needs; first, so the stage manager collects every bot.
  static std::string Registries() {
    return R"({"name": "Registries", "components": [{"type": "ColorRegistryContainer"}, {"type": "StateContainer"},
               {"type": "StageManager"}]})";
  }
  // A box on the layer "Ground" whose top face is at topCenter.
  static std::string Ground(const std::string& name, lb::Vec3 topCenter, lb::Vec3 size) {
    return R"({"name": ")" + name + R"(", "layer": "Ground", "position": )" +
           Vec(topCenter - lb::Vec3{0, size.y * 0.5f, 0}) + R"(, "components": [{"type": "BoxCollider", "size": )" +
           Vec(size) + "}]}";
  }
  static std::string Bot(const std::string& colour, lb::Vec3 position, const std::string& name = "") {
    return R"({"template": "Prefabs/Bots/)" + colour + R"(", "name": ")" + (name.empty() ? colour + "Bot" : name) +
           R"(", "position": )" + Vec(position) + "}";
  }
  // A collectable ball; colour "" gives one without any colour.
  static std::string Ball(const std::string& colour, lb::Vec3 position, const std::string& name) {
    if (colour.empty())
      return R"({"name": ")" + name + R"(", "layer": "Collectable", "position": )" + Vec(position) +
             R"(, "components": [{"type": "CollectableBomb"}, {"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]})";
    return R"({"template": "Prefabs/CollectableBombs/)" + colour + R"(", "name": ")" + name + R"(", "position": )" +
           Vec(position) + "}";
  }
  // A cannon facing +z; it turns fast so aiming takes a few frames.
  static std::string Cannon(const std::string& colour, lb::Vec3 position, const std::string& name,
                            float fireDelay = 0.5f) {
    return R"({"template": "Prefabs/Cannons/)" + colour + R"(", "name": ")" + name + R"(", "position": )" +
           Vec(position) + R"(, "overrides": {"": {"CanonController": {"rotationSpeed": 90, "fireDelay": )" +
           std::to_string(fireDelay) + "}}}}";
  }
  static std::string Wall(const std::string& colour, lb::Vec3 position, const std::string& name) {
    return R"({"template": "Prefabs/Walls/)" + colour + R"(", "name": ")" + name + R"(", "position": )" +
           Vec(position) + "}";
  }
  static std::string Stage(const std::string& name, int index, lb::Vec3 position, const std::string& passes,
                           const std::string& canons) {
    return R"({"name": ")" + name + R"(", "position": )" + Vec(position) +
           R"(, "components": [{"type": "Stage", "stageData": {"index": )" + std::to_string(index) + R"(, "passes": )" +
           passes + R"(, "canons": )" + canons + "}}]}";
  }
  // A gate whose trigger carries racers of its colour to `target` once its wall has fallen.
  static std::string Portal(const std::string& colour, lb::Vec3 position, const std::string& name,
                            const std::string& target) {
    return R"({"name": ")" + name + R"(", "position": )" + Vec(position) + R"(, "components": [
               {"type": "ColorType", "color": ")" +
           colour + R"("},
               {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 0.5], "isTrigger": true},
               {"type": "Portal", "teleportPoint": {"ref": ")" +
           target + R"("}}],
             "children": [{"template": "Prefabs/Walls/)" +
           colour + R"(", "name": "Wall", "position": [0, 0, 1.5]}]})";
  }
  static std::string Point(const std::string& name, lb::Vec3 position) {
    return R"({"name": ")" + name + R"(", "position": )" + Vec(position) + "}";
  }

 private:
  std::vector<std::string> objects_;
};

// A fresh world with every game component registered, a clean bus and fresh singletons.
class BotsTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    lb::ComponentRegistry& registry = lb::ComponentRegistry::Current();
    lb::RegisterPlatformComponents(registry);
    game::RegisterRaceComponents(registry);
    game::RegisterStageComponents(registry);
    game::RegisterRefereeComponents(registry);
    game::RegisterPassComponents(registry);
    game::RegisterDestructionComponents(registry);
    game::RegisterBodyComponents(registry);
    game::RegisterCannonComponents(registry);
    game::RegisterBotsComponents(registry);
  }

  // A fresh world for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }

  // Builds the level as a load does, then bakes its navigation mesh.
  static void Load(const LevelText& level) {
    auto built = lb::testing::LoadSceneText(level.Text());
    ASSERT_TRUE(built) << built.problems().ToString();
    ASSERT_TRUE(world().Service<lb::NavigationService>().BakeLoadedScenes());
    lb::Physics::SyncTransforms();
  }

  // A missing object or component ends the case (GoogleTest reports the exception).
  static lb::GameObject& Object(std::string_view name) {
    lb::GameObject* found = nullptr;
    world().ForEachComponent(true, [&](lb::Component& c) {
      if (&c != &c.gameObject().transform() || c.gameObject().name() != name) return true;
      found = &c.gameObject();
      return false;
    });
    if (!found) throw std::runtime_error("no object named " + std::string(name));
    return *found;
  }
  template <class T>
  static T& Get(std::string_view name) {
    T* found = Object(name).GetComponent<T>();
    if (!found) throw std::runtime_error("no such component on " + std::string(name));
    return *found;
  }
  static game::BotInput& Brain(std::string_view name) { return Get<game::BotInput>(name); }

  // Steps frames until done() holds; the number of frames taken, or -1 after maxFrames.
  template <class Done>
  static int StepUntil(Done done, int maxFrames) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      StepFrames(1);
      if (done()) return frame;
    }
    return -1;
  }
  static std::int64_t FrameCount() { return world().time().frameCount(); }
};

// The name of the bot's current state, "none" before the first.
inline std::string_view CurrentState(const game::BotInput& bot) {
  const game::BotState* current = bot.StateMachine().current();
  return current ? current->typeName() : "none";
}

}  // namespace lb::testing
