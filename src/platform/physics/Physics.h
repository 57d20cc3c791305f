/*
 * Gives game code static calls that pass their arguments unchanged to the PhysicsWorld of the
 * current world. The class holds no state of its own; each call goes through world() first.
 * Queries that leave out the optional arguments cover all layers and use the global trigger
 * setting, and casts have no distance limit.
 */
#pragma once

// What game code includes for physics: components, callbacks' data, queries.
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lb {

// Short forms over the current world's physics, for game code.
class Physics {
 public:
  // Looked up at each call and not kept, so a call follows whichever world is current at that
  // moment. Code that works with one particular world should ask that world for its service.
  static PhysicsWorld& world() { return World::Current().Service<PhysicsWorld>(); }

  static Vec3 gravity() { return world().gravity(); }
  static void set_gravity(Vec3 value) { world().set_gravity(value); }

  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  // The third argument is the distance. An int mask put there converts to float without an error:
  // 8 would mean a ray of length 8 on all layers. To give a mask alone, pass Mathf::Infinity
  // before it.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Mathf::Infinity, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().Raycast(origin, direction, maxDistance, layerMask, triggers);
  }
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
  }
  // The caller owns the storage; the span carries its length, so no separate capacity is passed.
  static int OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> results, int layerMask = kAllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
  }
  static int OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                                    int layerMask = kAllLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().OverlapCapsuleNonAlloc(point0, point1, radius, results, layerMask, triggers);
  }
  // To choose the trigger handling, the mask must be given too, as kAllLayers if it should stay
  // the default.
  static bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().CheckSphere(center, radius, layerMask, triggers);
  }
  static bool CheckCapsule(Vec3 point0, Vec3 point1, float radius, int layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().CheckCapsule(point0, point1, radius, layerMask, triggers);
  }
  static void SyncTransforms() { world().SyncTransforms(); }
};

}  // namespace lb
