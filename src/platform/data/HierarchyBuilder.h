#pragma once

#include <span>
#include <vector>

#include "platform/data/Blueprint.h"
#include "platform/data/FieldIo.h"
#include "platform/log/Problems.h"
#include "platform/scene/Scene.h"

namespace lb {

class ComponentRegistry;

// Objects built with every field and reference set but not yet woken: no handler has run.
struct DormantHierarchy {
  std::vector<GameObject*> roots;    // in the order they have in `objects`
  std::vector<GameObject*> objects;  // every object, parents before children
};

// Builds objects from checked descs into `scene`. References are bound after all objects exist.
// On failure nothing built is left.
Result<DormantHierarchy> BuildDormant(std::span<const ObjectSpec> tops, Scene& scene, const ContentContext& content);

// A copy of a live hierarchy: its registered components with their serialised fields, and
// references into the original pointing into the copy. Unregistered components are left out
// with a warning, as they cannot be made again.
DormantHierarchy CloneDormant(const GameObject& original, Scene& scene, const ComponentRegistry& registry);

// Creation then enable handlers of every active object built.
void Wake(const DormantHierarchy& built);
// Takes away what was built: the objects are marked at once and gone at the end of the frame.
void Discard(const DormantHierarchy& built);

}  // namespace lb
