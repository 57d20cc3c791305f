#pragma once

// Private to the physics sources: the only header that brings in Bullet.
#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeGeometry.h"

namespace lb {
class Collider;
class Rigidbody;
class Transform;
}  // namespace lb

namespace lb::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What a Bullet object's user pointer refers to, by its user index.
inline constexpr int kColliderObject = 1;  // a ColliderRecord: static colliders and triggers
inline constexpr int kBodyObject = 2;      // a BodyRecord

struct BodyRecord;

// The simulation's view of one enabled collider.
struct ColliderRecord {
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's own, for as long as the collider lives
  std::size_t slot = 0;            // in PhysicsScene::colliders_
  bool built = false;              // false while waiting to be placed (pending)
  bool trigger = false;
  BodyRecord* body = nullptr;  // the body it belongs to; none when static
  // The transform's chainVersion() when body was last found: bodies coming and going place
  // their colliders again themselves, so only a new parent can give it another owner.
  std::uint32_t ownerChain = 0;
  ShapeSpec desc;
  std::unique_ptr<btCollisionShape> shape;
  // Its own Bullet object: static colliders and every trigger (triggers never join a body's
  // shape, so that they never push).
  std::unique_ptr<btRigidBody> object;
  // Kept out of the world while unbuilt, with the shape, so that building again allocates nothing.
  std::unique_ptr<btRigidBody> idleObject;
  btTransform offset = btTransform::getIdentity();  // on a body: pose in the body transform's frame
  int childIndex = -1;                              // on a body: index in its compound shape
};

// The simulation's view of one enabled Rigidbody.
struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the Rigidbody's own, for as long as it lives
  std::size_t slot = 0;            // in PhysicsScene::bodies_
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;  // when its solids need one
  std::vector<ColliderRecord*> solids;        // in compound order
  std::vector<ColliderRecord*> triggers;
  btVector3 centerOfMass{0, 0, 0};  // in the transform's frame, world units
  Vec3 velocityBeforeStep{};
  Vec3 pendingVelocityChange{};
  Vec3 pendingAngularVelocityChange{};
  Vec3 movePosition{};
  Quat moveRotation{};
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool moved = false;  // pose set by the simulation side this step: write it back
  // The frame last written to the transform, while nothing else has moved it since.
  btTransform pulled = btTransform::getIdentity();
  bool pulledValid = false;
  bool wasActive = false;    // awake after the previous step
  bool awakeInStep = false;  // awake when the step's collision detection ran
  bool shapeDirty = false;   // solids changed: rebuild before the next use

  // Pose of the Rigidbody's transform as the simulation has it.
  btTransform TransformFrame() const {
    return body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -centerOfMass);
  }
};

// Owns the Bullet world and mirrors the enabled colliders and bodies into it.
class PhysicsScene {
 public:
  explicit PhysicsScene(const PhysicsSettings& settings);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  const PhysicsSettings& settings() const { return settings_; }
  void Configure(const PhysicsSettings& settings);

  // --- registration, from the components' enable and disable handlers ----------------------
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RebuildCollider(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  // Mass, drag, gravity or constraints changed.
  void ApplyBodySettings(BodyRecord& body);
  void ApplyDamping(BodyRecord& body);
  // Kinematic state changed: the body's pairs are found again.
  void RefreshPairs(BodyRecord& body);
  // Places colliders enabled since the last call and rebuilds bodies whose shape changed.
  void ResolvePending();

  // --- stepping -----------------------------------------------------------------------------
  void Step(float seconds);
  void SyncTransforms();
  void TeleportBody(BodyRecord& body, const btTransform& frame);
  btTransform BodyFrameFor(const BodyRecord& body, Vec3 position, Quat rotation) const;
  float stepLength() const { return stepLength_; }

  // --- queries ------------------------------------------------------------------------------
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                  QueryTriggerInteraction triggers);
  int Overlap(Vec3 a, Vec3 b, float radius, std::span<Collider*> results, int layerMask,
              QueryTriggerInteraction triggers);
  bool Check(Vec3 a, Vec3 b, float radius, int layerMask, QueryTriggerInteraction triggers);
  WorldShape ShapeOf(const ColliderRecord& record) const;

  // --- for the pair filter ------------------------------------------------------------------
  bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;

 private:
  struct Participant {
    BodyRecord* body = nullptr;
    bool trigger = false;
    bool solid = false;
  };
  struct PairFilter final : btOverlapFilterCallback {
    const PhysicsScene* scene = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };
  // Bullet's own dispatcher, telling the scene when a manifold comes or goes, so that the
  // contact walk can keep what it learnt from manifolds that stayed as they were.
  struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsScene* scene = nullptr;
    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void clearManifold(btPersistentManifold* manifold) override;
  };
  // Bullet's world, leaving bodies alone that sleep standing still.
  struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void predictUnconstraintMotion(btScalar timeStep) override;
  };
  struct PairKey {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads a defaulted comparison
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  // One touching contact point, with the pair ordered by instance id.
  struct Touch {
    PairKey key;
    std::uint32_t order = 0;
    ColliderRecord* first = nullptr;
    ColliderRecord* second = nullptr;
    Vec3 point{};
    Vec3 normalTowardsFirst{};
    float separation = 0.0f;
  };
  // A callback to make once the step is over.
  struct Event {
    bool trigger = false;
    Ref<Collider> collider[2];
    Ref<Rigidbody> body[2];
    Ref<GameObject> receivers[2][2];  // per side: the collider's object, then the body's if different
    Vec3 velocity[2];
    std::size_t contactsBegin = 0;  // side 0's contacts, then as many for side 1
    std::size_t contactCount = 0;
  };
  struct Candidate {
    Collider* collider = nullptr;
    float distance = 0.0f;
    std::uint64_t id = 0;
  };
  struct RayQuery;
  struct OverlapQuery;
  struct SweepQuery;

  Participant Describe(const btCollisionObject& object) const;
  ColliderRecord* Resolve(const btCollisionObject& object, int childIndex) const;
  template <class F>
  void ForEachCollider(const btCollisionObject& object, F&& visit) const;
  bool Accepts(const ColliderRecord& record, int layerMask, bool hitTriggers) const;
  bool HitsTriggers(QueryTriggerInteraction triggers) const;

  BodyRecord* FindOwner(const Collider& collider) const;
  void Build(ColliderRecord& record);
  void Unbuild(ColliderRecord& record);
  void MakePending(ColliderRecord& record);
  void RebuildBody(BodyRecord& body);
  void AdoptColliders(BodyRecord& body, Transform& transform, bool isRoot);
  void PlaceOwnObject(ColliderRecord& record);
  btCollisionShape* BodyShape(BodyRecord& body);
  void AddToWorld(btRigidBody& object);
  void RemoveFromWorld(btRigidBody& object);
  btRigidBody::btRigidBodyConstructionInfo ObjectInfo(btCollisionShape& shape, const btTransform& pose) const;
  // A new object, or the idle one made new again in place.
  std::unique_ptr<btRigidBody> MakeObject(std::unique_ptr<btRigidBody> idle, btCollisionShape& shape,
                                          const btTransform& pose);
  void Release(ColliderRecord& record);

  void PushTransforms(bool stepping);
  void PullBodies();
  bool AwakeInStep(const btCollisionObject& object) const;
  void ManifoldChanged(const btPersistentManifold& manifold);
  // Lists the awake manifolds again; true when it also worked out the carried pairs again.
  bool SortManifolds();
  void CollectEvents();
  void CarrySleepingPairs(const btPersistentManifold& manifold);
  void KeepCarriedPairs();
  void DeliverEvents();
  void DeliverCollision(const Event& event, int side);
  void DeliverTrigger(const Event& event, int side);

  // Before every Bullet member: Bullet allocates from the recycling heap from the start.
  struct RecyclingHeapInUse {
    RecyclingHeapInUse();
  } heapInUse_;
  PhysicsSettings settings_;
  float stepLength_ = 0.02f;
  btDefaultCollisionConfiguration configuration_;
  Dispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  DynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  btEmptyShape emptyShape_;
  PairFilter filter_;

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<ColliderRecord*> pending_;
  std::vector<BodyRecord*> dirtyBodies_;

  // Reused every step and query, so that steady state allocates nothing.
  std::vector<Touch> touches_;
  // Every pair touching after the last step, sorted, in two parts that never share a pair: the
  // pairs of manifolds refreshed by that step, and those of manifolds left asleep.
  std::vector<PairKey> touching_;
  std::vector<PairKey> carried_;
  std::vector<PairKey> nextTouching_;
  std::vector<PairKey> nextCarried_;
  std::vector<std::uint8_t> touchingKept_;  // per touching_ entry: asleep now and still touching
  std::vector<std::uint8_t> carriedKept_;   // per carried_ entry: the same
  // The manifolds with an awake object, in Bullet's order, and whether that list and carried_
  // still hold: manifolds asleep in a step keep their points, so while no manifold comes or goes
  // and no body wakes or falls asleep, neither needs working out again.
  std::vector<const btPersistentManifold*> awakeManifolds_;
  bool awakeManifoldsValid_ = false;
  bool carriedValid_ = false;
  std::vector<Event> events_;
  std::vector<ContactPoint> eventContacts_;
  std::vector<Candidate> candidates_;
  std::vector<Transform*> movedColliders_;  // collider transforms read as moved by this push
  bool delivering_ = false;
};

}  // namespace lb::detail
