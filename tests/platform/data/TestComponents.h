/*
 * Defines small components and data assets for tests of the data readers, and registers them under
 * the names that content files use. Their defaults, declared ranges and recorded events give tests
 * something definite to compare against. RegisterTestComponents ties it together: a member becomes
 * a field of a file only through a Field call there, so a new member needs its own line in that
 * function.
 */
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

// Enumerators count from 0, Blue 0 to Purple 3, so reordering them changes the number behind each
// registered name.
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
  // Not registered as a field below; it counts OnLoaded calls, so a test can tell whether the hook
  // ran, and how often.
  int loadedCalls = 0;
  void OnLoaded() override { ++loadedCalls; }
};

struct OtherSettings : DataAsset {
  int level = 0;
};

// A component with a field of every kind the readers know.
struct Probe : Component {
  bool flag = false;
  // A default other than zero lets a test tell a field that was left alone from one that was
  // cleared; speed, label, colour and v3 work the same way.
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
  // The type itself enforces none of these ranges. They take effect through the bounds given in
  // RegisterTestComponents, so change both together, and keep the defaults inside them.
  int count = 1;                // [1, 100]
  float size = 1.0f;            // [0, 10]
  Vec3 extent{1, 1, 1};         // [0, 50] each
  std::vector<int> levels;      // [0, 9] each
};

// Records its handlers into `events`, with what its fields held at that moment.
struct Recorder : Component {
  // One list is shared by all Recorder objects and outlives them, so entries from an earlier test
  // in the same process remain until the list is cleared.
  static inline std::vector<std::string> events;

  std::string tag;
  Ref<GameObject> peer;

  // A null peer adds nothing. With tag "a" and a peer named "b", Awake records "Awake a peer=b",
  // which shows that the reference was already bound when Awake ran.
  std::string Describe() const { return tag + (peer ? " peer=" + peer->name() : ""); }
  void Awake() override { events.push_back("Awake " + Describe()); }
  void OnEnable() override { events.push_back("OnEnable " + tag); }
  void Start() override { events.push_back("Start " + tag); }
  void OnDisable() override { events.push_back("OnDisable " + tag); }
  void OnDestroy() override { events.push_back("OnDestroy " + tag); }
};

// Fields only: files cannot create one.
struct AbstractPart : Component {
  // Being pure virtual, this makes the type impossible to instantiate, while a pointer to teeth
  // can still be registered.
  virtual void Spin() = 0;
  int teeth = 3;
};

// Inline because the body sits in a header that several test units may include.
inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.RegisterEnum<Colour>("Colour", {{"Blue", Colour::Blue},
                                           {"Green", Colour::Green},
                                           {"Pink", Colour::Pink},
                                           {"Purple", Colour::Purple}});
  registry.Register<Marker>("Marker").Field("id", &Marker::id);
  // loadedCalls is deliberately absent from this chain, since it is a counter and not content.
  registry.Register<Settings>("Settings")
      .Field("gravity", &Settings::gravity)
      .Field("title", &Settings::title)
      .Field("fallback", &Settings::fallback)
      .Field("prefab", &Settings::prefab)
      .Field("spawnPoint", &Settings::spawnPoint);
  registry.Register<OtherSettings>("OtherSettings").Field("level", &OtherSettings::level);
  registry.Register<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("big", &Probe::big)
      .Field("speed", &Probe::speed)
      .Field("precise", &Probe::precise)
      .Field("label", &Probe::label)
      .Field("colour", &Probe::colour)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("rot", &Probe::rot)
      .Field("tint", &Probe::tint)
      .Field("mask", &Probe::mask)
      .Field("target", &Probe::target)
      .Field("anchor", &Probe::anchor)
      .Field("marker", &Probe::marker)
      .Field("prefab", &Probe::prefab)
      .Field("settings", &Probe::settings)
      .Field("counts", &Probe::counts)
      .Field("flags", &Probe::flags)
      .Field("colours", &Probe::colours)
      .Field("targets", &Probe::targets)
      .Field("prefabs", &Probe::prefabs);
  // The last argument is the inclusive range; for extent it applies to each axis, and for levels
  // to each element.
  registry.Register<Gauge>("Gauge")
      .Field("count", &Gauge::count, {1, 100})
      .Field("size", &Gauge::size, {0, 10})
      .Field("extent", &Gauge::extent, {0, 50})
      .Field("levels", &Gauge::levels, {0, 9});
  registry.Register<Recorder>("Recorder").Field("tag", &Recorder::tag).Field("peer", &Recorder::peer);
  registry.Register<AbstractPart>("AbstractPart").Field("teeth", &AbstractPart::teeth);
}

}  // namespace lb::testing
