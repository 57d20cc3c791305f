#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataAsset.h"
#include "platform/data/Template.h"
#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/GameObject.h"
#include "platform/scenes/LayerMask.h"

namespace lb::testing {

enum class Colour { Blue, Green, Pink, Purple };

struct Marker : Component {
  int id = 0;
};

struct Settings : DataAsset {
  float gravity = 9.81f;
  std::string title = "untitled";
  Ref<Settings> fallback;
  TemplateRef prefab;
  Ref<GameObject> spawnPoint;  // not possible in an asset file
  int loadedCalls = 0;
  void OnLoaded() override { ++loadedCalls; }
};

struct OtherSettings : DataAsset {
  int level = 0;
};

// A component with a field of every kind the readers know.
struct Probe : Component {
  bool flag = false;
  int count = 7;
  std::int64_t big = 0;
  float speed = 1.5f;
  double precise = 0.25;
  std::string label = "none";
  Colour colour = Colour::Green;
  Vec2 v2{};
  Vec3 v3{1, 1, 1};
  Quat rot{};
  Rgba tint = Rgba::white;
  LayerMask mask{};
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<Marker> marker;
  TemplateRef prefab;
  Ref<Settings> settings;
  std::vector<int> counts;
  std::vector<bool> flags;
  std::vector<Colour> colours;
  std::vector<Ref<GameObject>> targets;
  std::vector<TemplateRef> prefabs;
};

// Counts and sizes with declared ranges.
struct Gauge : Component {
  int count = 1;            // [1, 100]
  float size = 1.0f;        // [0, 10]
  Vec3 extent{1, 1, 1};     // [0, 50] each
  std::vector<int> levels;  // [0, 9] each
};

// Records its handlers into `events`, with what its fields held at that moment.
struct Recorder : Component {
  static inline std::vector<std::string> events;

  std::string tag;
  Ref<GameObject> peer;

  std::string Describe() const { return tag + (peer ? " peer=" + peer->name() : ""); }
  void Awake() override { events.push_back("Awake " + Describe()); }
  void OnEnable() override { events.push_back("OnEnable " + tag); }
  void Start() override { events.push_back("Start " + tag); }
  void OnDisable() override { events.push_back("OnDisable " + tag); }
  void OnDestroy() override { events.push_back("OnDestroy " + tag); }
};

// Fields only: files cannot create one.
struct AbstractPart : Component {
  virtual void Spin() = 0;
  int teeth = 3;
};

// Defined in one unit: the registration's field templates are slow to compile.
void RegisterSampleComponents(ComponentRegistry& registry);

}  // namespace lb::testing
