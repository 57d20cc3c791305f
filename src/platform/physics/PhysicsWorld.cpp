/*
 * Runs one physics scene for a world and forwards settings, queries and steps to it. The
 * constructor builds the scene and hooks its step into the frame loop; Simulate runs the same step
 * with a length given by the caller. Queries differ mainly in how they fill in the scene's more
 * general calls, with spheres passed as capsules of no length.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsScene.h"

namespace lb {

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), scene_(std::make_unique<detail::PhysicsScene>(PhysicsSettings{})) {
  // The hook captures this, so the object must stay in place until the hook is removed. The step
  // length is read anew on each run.
  stepHook_ = world.AddHook(FramePhase::PhysicsStep, 0, [this] { scene_->Step(world_.time().fixedDeltaTime()); });
}

// The hook goes first: scene_ is destroyed after this body, and a later step would reach a dead
// scene.
PhysicsWorld::~PhysicsWorld() { world_.RemoveHook(stepHook_); }

const PhysicsSettings& PhysicsWorld::settings() const { return scene_->settings(); }

void PhysicsWorld::Configure(const PhysicsSettings& settings) { scene_->Configure(settings); }

void PhysicsWorld::set_gravity(Vec3 value) {
  // Works on a copy, so the other settings keep their values when Configure takes the whole set.
  PhysicsSettings changed = settings();
  changed.gravity = value;
  Configure(changed);
}

void PhysicsWorld::set_queriesHitTriggers(bool value) {
  PhysicsSettings changed = settings();
  changed.queriesHitTriggers = value;
  Configure(changed);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
  return scene_->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
  // The null hit asks for the yes or no answer alone.
  return scene_->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers) {
  return scene_->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

int PhysicsWorld::OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> results, int layerMask,
                                        QueryTriggerInteraction triggers) {
  // A sphere is a capsule whose segment has both ends at the centre.
  return scene_->Overlap(center, center, radius, results, layerMask, triggers);
}

int PhysicsWorld::OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                                         int layerMask, QueryTriggerInteraction triggers) {
  return scene_->Overlap(point0, point1, radius, results, layerMask, triggers);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  return scene_->Check(center, center, radius, layerMask, triggers);
}

bool PhysicsWorld::CheckCapsule(Vec3 point0, Vec3 point1, float radius, int layerMask,
                                QueryTriggerInteraction triggers) {
  return scene_->Check(point0, point1, radius, layerMask, triggers);
}

void PhysicsWorld::SyncTransforms() { scene_->SyncTransforms(); }

void PhysicsWorld::Simulate(float seconds) { scene_->Step(seconds); }

}  // namespace lb
