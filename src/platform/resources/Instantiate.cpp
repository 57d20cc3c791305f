/*
 * Makes new objects in a scene by copying a template or a live hierarchy. The overloads pack their
 * arguments into one placement, then a dormant copy is built in the target scene, given its parent
 * and pose, and only then woken. Templates can fail on the way, which is logged and gives null;
 * the path for live objects has no failure branch.
 */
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
  World* world = nullptr;  // whose active scene takes a copy without parent
  Transform* parent = nullptr;
  bool worldPositionStays = false;
  std::optional<Vec3> position;  // world
  std::optional<Quat> rotation;  // world
};

// A parent decides the scene alone; the world pointer is read only when there is none.
Scene& TargetScene(const Placement& where) {
  return where.parent ? where.parent->gameObject().scene() : where.world->activeScene();
}

// The order matters. The parent comes first because the position and rotation are world values,
// which a later change of parent could reinterpret. Waking comes last, so handlers that run then
// already see the final parent and pose. Needs at least one root, since only the front one is
// placed and returned.
GameObject* PlaceAndWake(const DormantHierarchy& built, const Placement& where) {
  GameObject& root = *built.roots.front();
  Transform& transform = root.transform();
  if (where.parent) transform.SetParent(where.parent, where.worldPositionStays);
  if (where.position) transform.set_position(*where.position);
  if (where.rotation) transform.set_rotation(*where.rotation);
  Wake(built);
  return &root;
}

// A template can be reached through the cache while its own fields are still being read, hence the
// readiness check before its root is touched.
GameObject* FromTemplate(const Template& original, const Placement& where) {
  if (!original.isReady()) {
    Log::Error("cannot instantiate template \"{}\" while it is still being read", original.path());
    return nullptr;
  }
  Scene& scene = TargetScene(where);
  // The content comes from the target scene's world, so with a parent it is the parent's world
  // that counts, not the one passed in.
  auto built = BuildDormant(std::span(&original.root(), 1), scene, WorldOf(scene).Service<Resources>().content());
  if (!built) {
    Log::Error("cannot instantiate template \"{}\":\n{}", original.path(), built.error());
    return nullptr;
  }
  return PlaceAndWake(*built, where);
}

// The handle is tested before it is dereferenced; from there both kinds of template argument share
// one path.
GameObject* FromHandle(const TemplateRef& original, const Placement& where) {
  if (!original) {
    Log::Error("cannot instantiate: the template reference is empty");
    return nullptr;
  }
  return FromTemplate(*original, where);
}

GameObject* FromObject(const GameObject& original, const Placement& where) {
  Scene& scene = TargetScene(where);
  auto built = CloneDormant(original, scene, WorldOf(scene).Service<ComponentRegistry>());
  return PlaceAndWake(built, where);
}

// The flag can stay false even with a parent, because PlaceAndWake overwrites position and
// rotation after parenting.
Placement At(World& world, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  return Placement{&world, parent, false, position, rotation};
}

// The empty optionals leave the pose to SetParent. With a null parent the flag has no effect and
// the copy keeps its built pose.
Placement Under(World& world, Transform* parent, bool worldPositionStays) {
  return Placement{&world, parent, worldPositionStays, {}, {}};
}

}  // namespace

GameObject* Instantiate(World& world, const Template& original) { return FromTemplate(original, {&world}); }
GameObject* Instantiate(World& world, const Template& original, const Vec3& position, const Quat& rotation) {
  return FromTemplate(original, At(world, position, rotation));
}
GameObject* Instantiate(World& world, const Template& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  return FromTemplate(original, At(world, position, rotation, parent));
}
GameObject* Instantiate(World& world, const Template& original, Transform* parent, bool worldPositionStays) {
  return FromTemplate(original, Under(world, parent, worldPositionStays));
}

GameObject* Instantiate(World& world, const TemplateRef& original) { return FromHandle(original, {&world}); }
GameObject* Instantiate(World& world, const TemplateRef& original, const Vec3& position, const Quat& rotation) {
  return FromHandle(original, At(world, position, rotation));
}
GameObject* Instantiate(World& world, const TemplateRef& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  return FromHandle(original, At(world, position, rotation, parent));
}
GameObject* Instantiate(World& world, const TemplateRef& original, Transform* parent, bool worldPositionStays) {
  return FromHandle(original, Under(world, parent, worldPositionStays));
}

// A copy of a live object without parent goes to its own world.
GameObject* Instantiate(const GameObject& original) { return FromObject(original, {&WorldOf(original)}); }
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation) {
  return FromObject(original, At(WorldOf(original), position, rotation));
}
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return FromObject(original, At(WorldOf(original), position, rotation, parent));
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return FromObject(original, Under(WorldOf(original), parent, worldPositionStays));
}

}  // namespace lb
