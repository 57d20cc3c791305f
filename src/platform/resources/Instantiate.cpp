#include "platform/resources/Instantiate.h"

#include <optional>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyBuilder.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

namespace lb {
namespace {

struct Placement {
  Transform* parent = nullptr;
  bool worldPositionStays = false;
  std::optional<Vec3> position;  // world
  std::optional<Quat> rotation;  // world
};

Scene& TargetScene(const Placement& where) {
  return where.parent ? where.parent->gameObject().scene() : World::Current().activeScene();
}

GameObject* PlaceAndWake(const DormantHierarchy& built, const Placement& where) {
  GameObject& root = *built.roots.front();
  Transform& transform = root.transform();
  if (where.parent) transform.SetParent(where.parent, where.worldPositionStays);
  if (where.position) transform.set_position(*where.position);
  if (where.rotation) transform.set_rotation(*where.rotation);
  Wake(built);
  return &root;
}

GameObject* FromTemplate(const Template& original, const Placement& where) {
  if (!original.isReady()) {
    Log::Error("cannot instantiate template \"{}\" while it is still being read", original.path());
    return nullptr;
  }
  auto built = BuildDormant(std::span(&original.root(), 1), TargetScene(where), Resources::Current().content());
  if (!built) {
    Log::Error("cannot instantiate template \"{}\":\n{}", original.path(), built.error());
    return nullptr;
  }
  return PlaceAndWake(*built, where);
}

GameObject* FromHandle(const TemplateRef& original, const Placement& where) {
  if (!original) {
    Log::Error("cannot instantiate: the template reference is empty");
    return nullptr;
  }
  return FromTemplate(*original, where);
}

GameObject* FromObject(const GameObject& original, const Placement& where) {
  auto built = CloneDormant(original, TargetScene(where), ComponentRegistry::Current());
  return PlaceAndWake(built, where);
}

Placement At(const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  return Placement{parent, false, position, rotation};
}

Placement Under(Transform* parent, bool worldPositionStays) { return Placement{parent, worldPositionStays, {}, {}}; }

}  // namespace

GameObject* Instantiate(const Template& original) { return FromTemplate(original, {}); }
GameObject* Instantiate(const Template& original, const Vec3& position, const Quat& rotation) {
  return FromTemplate(original, At(position, rotation));
}
GameObject* Instantiate(const Template& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return FromTemplate(original, At(position, rotation, parent));
}
GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
  return FromTemplate(original, Under(parent, worldPositionStays));
}

GameObject* Instantiate(const TemplateRef& original) { return FromHandle(original, {}); }
GameObject* Instantiate(const TemplateRef& original, const Vec3& position, const Quat& rotation) {
  return FromHandle(original, At(position, rotation));
}
GameObject* Instantiate(const TemplateRef& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return FromHandle(original, At(position, rotation, parent));
}
GameObject* Instantiate(const TemplateRef& original, Transform* parent, bool worldPositionStays) {
  return FromHandle(original, Under(parent, worldPositionStays));
}

GameObject* Instantiate(const GameObject& original) { return FromObject(original, {}); }
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation) {
  return FromObject(original, At(position, rotation));
}
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return FromObject(original, At(position, rotation, parent));
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return FromObject(original, Under(parent, worldPositionStays));
}

}  // namespace lb
