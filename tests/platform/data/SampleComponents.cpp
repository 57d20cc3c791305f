/*
 * Tells a component registry about the test components: each type gets a name, and each field a
 * key tied to the member it fills. Register returns an object whose Field calls chain, so every
 * Field belongs to the Register before it. The strings are what data refers to, so renaming a C++
 * member leaves data valid, while changing a string does not.
 */
#include "platform/data/SampleComponents.h"

namespace lb::testing {

void RegisterSampleComponents(ComponentRegistry& registry) {
  // Enum values get names of their own; Probe uses this type both singly and in a list.
  registry.RegisterEnum<Colour>(
      "Colour", {{"Blue", Colour::Blue}, {"Green", Colour::Green}, {"Pink", Colour::Pink}, {"Purple", Colour::Purple}});
  registry.Register<Marker>("Marker").Field("id", &Marker::id);
  registry.Register<Settings>("Settings")
      .Field("gravity", &Settings::gravity)
      .Field("title", &Settings::title)
      .Field("fallback", &Settings::fallback)
      .Field("prefab", &Settings::prefab)
      .Field("spawnPoint", &Settings::spawnPoint);
  registry.Register<OtherSettings>("OtherSettings").Field("level", &OtherSettings::level);
  // A new kind of field can be tried by adding a member to Probe and its key here.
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
  // These fields also pass a pair of numbers, such as 1 and 100 for count, which the other
  // registrations leave out.
  registry.Register<Gauge>("Gauge")
      .Field("count", &Gauge::count, {1, 100})
      .Field("size", &Gauge::size, {0, 10})
      .Field("extent", &Gauge::extent, {0, 50})
      .Field("levels", &Gauge::levels, {0, 9});
  registry.Register<Recorder>("Recorder").Field("tag", &Recorder::tag).Field("peer", &Recorder::peer);
  registry.Register<AbstractPart>("AbstractPart").Field("teeth", &AbstractPart::teeth);
}

}  // namespace lb::testing
