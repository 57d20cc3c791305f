/*
 * Collects the world's colliders as boxes for the navigation mesh bake. Colliders that are
 * inactive, triggers or under a Rigidbody are dropped; the others are appended as obstacles or
 * ground, or left out when they are neither. Boxes already in the caller's source stay, so a fresh
 * set needs a cleared source.
 */
#include "platform/navigation/NavMeshColliderSource.h"

#include <vector>

#include "platform/lifecycle/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/LayerMask.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb {

namespace {

// An enabled marker on the collider's object or above it.
bool UnderObstacleMarker(const Collider& collider) {
  // A disabled marker does not end the search; one further up can still apply.
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    std::vector<NavMeshObstacle*> markers;
    t->gameObject().GetComponents(markers);
    for (const NavMeshObstacle* marker : markers)
      if (marker->enabled()) return true;
  }
  return false;
}

// The collider's shape as a box: spheres and capsules by their oriented bounds.
NavMeshSourceBox BoxOf(const Collider& collider, NavMeshSourceKind kind) {
  const detail::WorldShape shape = collider.worldShape();
  NavMeshSourceBox box{shape.center, shape.rotation, shape.desc.halfExtents, kind};
  switch (shape.desc.kind) {
    case detail::ShapeKind::Box: break;
    case detail::ShapeKind::Sphere: box.halfExtents = Vec3{1, 1, 1} * shape.desc.radius; break;
    case detail::ShapeKind::Capsule: {
      box.halfExtents = Vec3{1, 1, 1} * shape.desc.radius;
      // The half height leaves out the round cap: 0.5 with a radius of 0.3 gives 0.8 along the
      // axis and 0.3 across it.
      const float along = shape.desc.halfHeight + shape.desc.radius;
      if (shape.desc.axis == 0) box.halfExtents.x = along;
      if (shape.desc.axis == 1) box.halfExtents.y = along;
      if (shape.desc.axis == 2) box.halfExtents.z = along;
      break;
    }
  }
  return box;
}

}  // namespace

void GatherNavMeshSource(const World& world, NavMeshBuildSource& out) {
  const int ground = LayerMask::NameToLayer("Ground");
  world.ForEachComponent(false, [&](Component& component) {
    const auto* collider = dynamic_cast<const Collider*>(&component);
    if (!collider || !collider->isActiveAndEnabled() || collider->isTrigger()) return true;
    if (collider->GetComponentInParent<Rigidbody>()) return true;  // moves, so it is no ground
    // The marker is tested before the layer, so a marked collider on the ground layer is carved
    // out. With a negative ground index obstacles are still gathered.
    if (UnderObstacleMarker(*collider))
      out.boxes.push_back(BoxOf(*collider, NavMeshSourceKind::Obstacle));
    else if (ground >= 0 && collider->gameObject().layer() == ground)
      out.boxes.push_back(BoxOf(*collider, NavMeshSourceKind::Ground));
    return true;
  });
}

}  // namespace lb
