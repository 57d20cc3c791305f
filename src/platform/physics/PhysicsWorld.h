#pragma once

#include <memory>
#include <span>

#include "platform/lifecycle/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsTypes.h"

namespace lb {

class Collider;

namespace detail {
class PhysicsScene;
}

struct PhysicsSettings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
  // What QueryTriggerInteraction::UseGlobal means for queries.
  bool queriesHitTriggers = false;
  // m: surfaces closer than this count as touching for contact and trigger callbacks. The
  // solver starts acting on a pair at Bullet's own threshold (0.02), so that is the default:
  // the callback comes in the step that stops the bodies, with their velocities before it.
  float contactOffset = 0.02f;
  float friction = 0.6f;    // of every touching pair, >= 0
  float bounciness = 0.0f;  // of every touching pair, [0, 1]
  int solverIterations = 10;
  // m: rays are cut at this length, so that "unlimited" stays precise in floats.
  float maxRayDistance = 10000.0f;
};

// The world's rigid-body simulation. One step of Time::fixedDeltaTime runs in every fixed step
// of the frame loop (FramePhase::PhysicsStep), after the physics-step handlers; contact and
// trigger callbacks follow it.
//
// Queries see colliders where the last step (or SyncTransforms) left them: a transform moved
// since then reaches the queries at the next step.
class PhysicsWorld final : public WorldService {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const;
  void Configure(const PhysicsSettings& settings);
  Vec3 gravity() const { return settings().gravity; }
  void set_gravity(Vec3 value);
  bool queriesHitTriggers() const { return settings().queriesHitTriggers; }
  void set_queriesHitTriggers(bool value);

  // The nearest collider along the ray; direction need not be unit length. Colliders that
  // contain the origin are not hit.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
               int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Mathf::Infinity, int layerMask = kAllLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The first collider a sphere of radius (m, >= 0) meets as its centre moves from origin along
  // direction (need not be unit length); hit.distance is how far the centre moved, hit.point
  // where they touch. Colliders the sphere already touches at origin are not hit, as a ray
  // misses the colliders it starts in.
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                  int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching the sphere, written to results; returns how many (at most its size).
  // When more touch, the ones nearest the centre are kept; results are ordered nearest first.
  int OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> results, int layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Likewise for the capsule around the segment point0-point1, nearest the segment first.
  int OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                             int layerMask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool CheckCapsule(Vec3 point0, Vec3 point1, float radius, int layerMask = kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Brings the simulation up to date with transforms moved since the last step.
  void SyncTransforms();
  // One step of the given length with its callbacks; the frame loop calls it.
  void Simulate(float seconds);

  detail::PhysicsScene& scene() { return *scene_; }

 private:
  World& world_;
  std::unique_ptr<detail::PhysicsScene> scene_;
  World::HookId stepHook_ = 0;
};

}  // namespace lb
