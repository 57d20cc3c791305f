#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace lb::detail {
namespace {

btTransform Pose(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// The collider's own frame in the world: its centre, turned with its object.
btTransform WorldFrameOf(const Collider& collider) {
  const Transform& t = collider.transform();
  return Pose(t.TransformPoint(collider.center()), t.rotation());
}

btTransform FrameInBody(const Collider& collider, const Transform& bodyTransform) {
  return Pose(bodyTransform.position(), bodyTransform.rotation()).inverse() * WorldFrameOf(collider);
}

bool SamePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

bool IsIdentityRotation(const btTransform& t) { return std::fabs(t.getRotation().w()) > 1.0f - 1e-7f; }

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& desc) {
  switch (desc.kind) {
    case ShapeKind::Box: return std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(desc.radius);
    case ShapeKind::Capsule: {
      const float length = 2.0f * desc.halfHeight;
      if (desc.axis == 0) return std::make_unique<btCapsuleShapeX>(desc.radius, length);
      if (desc.axis == 2) return std::make_unique<btCapsuleShapeZ>(desc.radius, length);
      return std::make_unique<btCapsuleShape>(desc.radius, length);
    }
  }
  return std::make_unique<btSphereShape>(0.0f);
}

// Gives an existing shape of the same kind new dimensions in place: assigning a freshly made
// shape yields exactly the geometry MakeShape would, while every Bullet object keeps its shape.
void ResizeShape(btCollisionShape& shape, const ShapeSpec& desc) {
  switch (desc.kind) {
    case ShapeKind::Box: static_cast<btBoxShape&>(shape) = btBoxShape(ToBt(desc.halfExtents)); return;
    case ShapeKind::Sphere: static_cast<btSphereShape&>(shape) = btSphereShape(desc.radius); return;
    case ShapeKind::Capsule: {
      const float length = 2.0f * desc.halfHeight;
      if (desc.axis == 0)
        static_cast<btCapsuleShapeX&>(shape) = btCapsuleShapeX(desc.radius, length);
      else if (desc.axis == 2)
        static_cast<btCapsuleShapeZ&>(shape) = btCapsuleShapeZ(desc.radius, length);
      else
        static_cast<btCapsuleShape&>(shape) = btCapsuleShape(desc.radius, length);
      return;
    }
  }
}

// Bullet's memory comes from pools that keep what is freed: a body switched off and on again, or
// a collider built again at a new size, takes Bullet's broadphase entries from them instead of
// the system heap, with Bullet doing exactly what it always did. Set once for the process, before
// the first Bullet allocation, and never taken back, since a block must go back where it came from.
std::pmr::memory_resource& RecyclingHeap() {
  // Never destroyed: Bullet objects may still be freed while statics are torn down.
  static auto* heap = new std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, 4096});
  return *heap;
}

struct BlockHeader {
  std::size_t bytes = 0;   // what was taken from the pool
  std::size_t offset = 0;  // from the pool's block to the one handed out
};

// The pool's own alignment is not relied on (it hands out blocks aligned to less than asked for
// some sizes): each block takes room for its header and the alignment, and is aligned by hand.
void* RecyclingAlloc(std::size_t size, int alignment) {
  const std::size_t align = std::max<std::size_t>(alignof(BlockHeader), static_cast<std::size_t>(alignment));
  const std::size_t bytes = sizeof(BlockHeader) + align - 1 + size;
  auto* base = static_cast<std::byte*>(RecyclingHeap().allocate(bytes, alignof(BlockHeader)));
  const auto first = reinterpret_cast<std::uintptr_t>(base + sizeof(BlockHeader));
  auto* block = base + ((first + align - 1) / align * align - reinterpret_cast<std::uintptr_t>(base));
  const BlockHeader header{bytes, static_cast<std::size_t>(block - base)};
  std::memcpy(block - sizeof(BlockHeader), &header, sizeof(BlockHeader));
  return block;
}

void RecyclingFree(void* memory) {
  if (!memory) return;
  auto* block = static_cast<std::byte*>(memory);
  BlockHeader header;
  std::memcpy(&header, block - sizeof(BlockHeader), sizeof(BlockHeader));
  RecyclingHeap().deallocate(block - header.offset, header.bytes, alignof(BlockHeader));
}

// Bullet's own near callback, without the call that only finds a pair of sleepers to skip.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!object0->isActive() && !object1->isActive()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet multiplies the friction and restitution of a pair; this gives the pair the setting.
btScalar PairRoot(float value) { return std::sqrt(std::max(0.0f, value)); }

// Bullet damps by (1 - d)^dt per step; this d gives 1 / (1 + drag × dt).
btScalar BulletDamping(float drag, float step) {
  if (drag <= 0.0f || step <= 0.0f) return 0.0f;
  const double perStep = 1.0 / (1.0 + double(drag) * step);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / step), 0.0, 1.0));
}

btVector3 LinearFactor(RigidbodyConstraints c) {
  return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
btVector3 AngularFactor(RigidbodyConstraints c) {
  return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
          HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
          HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

}  // namespace

// The deleter of the spare-record owners: the owning type is the unique_ptr that calls it.
// NOLINTBEGIN(cppcoreguidelines-owning-memory)
void SpareRecordDeleter::operator()(ColliderRecord* record) const noexcept { delete record; }
void SpareRecordDeleter::operator()(BodyRecord* record) const noexcept { delete record; }
// NOLINTEND(cppcoreguidelines-owning-memory)

PhysicsScene::RecyclingHeapInUse::RecyclingHeapInUse() {
  static std::once_flag installed;
  std::call_once(installed, [] { btAlignedAllocSetCustomAligned(RecyclingAlloc, RecyclingFree); });
}

void PhysicsScene::DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  // Bullet's loop, skipping sleepers without velocity: damping keeps their velocity at zero, and
  // their predicted pose is only read once they are awake, when a step has worked it out again.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject()) continue;
    if (!body.isActive() && body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero()) continue;
    body.applyDamping(timeStep);
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
  }
}

// --- construction ----------------------------------------------------------------------------

PhysicsScene::PhysicsScene(const PhysicsSettings& settings) : settings_(settings) {
  filter_.scene = this;
  dispatcher_.scene = this;
  dispatcher_.setNearCallback(NearCallback);
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  // Only moving objects need their boxes refreshed each step; moved statics are done by hand.
  dynamics_.setForceUpdateAllAabbs(false);
  Configure(settings);
  touches_.reserve(1024);
  for (auto* list : {&touching_, &carried_, &nextTouching_, &nextCarried_}) list->reserve(512);
  touchingKept_.reserve(512);
  carriedKept_.reserve(512);
  awakeManifolds_.reserve(512);
  events_.reserve(64);
  eventContacts_.reserve(256);
  candidates_.reserve(256);
  movedColliders_.reserve(64);
  pending_.reserve(64);
  dirtyBodies_.reserve(16);
}

PhysicsScene::~PhysicsScene() {
  // Records only outlive their components' disable handlers when the world is torn down.
  for (auto& record : colliders_) {
    if (record->object) RemoveFromWorld(*record->object);
    record->collider->record_ = nullptr;
  }
  for (auto& record : bodies_) {
    RemoveFromWorld(*record->body);
    record->rigidbody->record_ = nullptr;
  }
}

void PhysicsScene::Configure(const PhysicsSettings& settings) {
  settings_ = settings;
  settings_.contactOffset = std::max(0.0f, settings_.contactOffset);
  settings_.solverIterations = std::max(1, settings_.solverIterations);
  dynamics_.setGravity(ToBt(settings_.gravity));
  dynamics_.getSolverInfo().m_numIterations = settings_.solverIterations;
  auto surface = [&](btRigidBody& object) {
    object.setFriction(PairRoot(settings_.friction));
    object.setRestitution(PairRoot(settings_.bounciness));
  };
  for (auto& record : colliders_)
    if (record->object) surface(*record->object);
  for (auto& record : bodies_) {
    surface(*record->body);
    if (record->rigidbody->useGravity()) record->body->setGravity(ToBt(settings_.gravity));
  }
}

btRigidBody::btRigidBodyConstructionInfo PhysicsScene::ObjectInfo(btCollisionShape& shape,
                                                                  const btTransform& pose) const {
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape, btVector3(0, 0, 0));
  info.m_startWorldTransform = pose;
  info.m_friction = PairRoot(settings_.friction);
  info.m_restitution = PairRoot(settings_.bounciness);
  info.m_linearSleepingThreshold = 0.1f;
  info.m_angularSleepingThreshold = 0.1f;
  return info;
}

std::unique_ptr<btRigidBody> PhysicsScene::MakeObject(std::unique_ptr<btRigidBody> idle, btCollisionShape& shape,
                                                      const btTransform& pose) {
  if (!idle) return std::make_unique<btRigidBody>(ObjectInfo(shape, pose));
  // Built again in place: the state of a new object, without allocating one.
  std::destroy_at(idle.get());
  std::construct_at(idle.get(), ObjectInfo(shape, pose));
  return idle;
}

void PhysicsScene::AddToWorld(btRigidBody& object) {
  dynamics_.addRigidBody(&object);
  // Bullet puts objects without mass to sleep when they join; a driven object must stay awake.
  if (object.isKinematicObject()) object.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsScene::RemoveFromWorld(btRigidBody& object) {
  if (object.isInWorld()) dynamics_.removeRigidBody(&object);
}

// --- object records ----------------------------------------------------------------------------

PhysicsScene::Participant PhysicsScene::Describe(const btCollisionObject& object) const {
  Participant p;
  if (object.getUserIndex() == kColliderObject) {
    const auto* record = static_cast<const ColliderRecord*>(object.getUserPointer());
    p.body = record->body;
    p.trigger = record->trigger;
    p.solid = true;
  } else {
    auto* record = static_cast<BodyRecord*>(object.getUserPointer());
    p.body = record;
    p.solid = !record->solids.empty();
  }
  return p;
}

ColliderRecord* PhysicsScene::Resolve(const btCollisionObject& object, int childIndex) const {
  if (object.getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(object.getUserPointer());
  const auto* body = static_cast<const BodyRecord*>(object.getUserPointer());
  if (body->solids.empty()) return nullptr;
  if (!body->compound || body->body->getCollisionShape() != body->compound.get()) return body->solids.front();
  if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return nullptr;
  return body->solids[static_cast<std::size_t>(childIndex)];
}

WorldShape PhysicsScene::ShapeOf(const ColliderRecord& record) const {
  // A body's only collider is placed at the body's own frame; in a compound it is a child.
  btTransform pose;
  if (record.object)
    pose = record.object->getWorldTransform();
  else if (record.childIndex < 0)
    pose = record.body->body->getWorldTransform();
  else
    pose = record.body->body->getWorldTransform() * record.body->compound->getChildTransform(record.childIndex);
  const Quat rotation = record.desc.kind == ShapeKind::Sphere ? Quat::identity : FromBt(pose.getRotation());
  return WorldShape{record.desc, FromBt(pose.getOrigin()), rotation};
}

bool PhysicsScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  return scene->ShouldPair(*static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                           *static_cast<const btCollisionObject*>(proxy1->m_clientObject));
}

// The mainstream engine's rules: contacts need a dynamic body on one side; triggers report
// when either side has a body; nothing touches itself.
bool PhysicsScene::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
  const Participant pa = Describe(a);
  const Participant pb = Describe(b);
  if (!pa.solid || !pb.solid) return false;
  if (pa.body && pa.body == pb.body) return false;
  const bool dynamicA = pa.body && !pa.body->rigidbody->isKinematic();
  const bool dynamicB = pb.body && !pb.body->rigidbody->isKinematic();
  if (dynamicA || dynamicB) return true;
  return (pa.trigger || pb.trigger) && (pa.body || pb.body);
}

// --- colliders ---------------------------------------------------------------------------------

BodyRecord* PhysicsScene::FindOwner(const Collider& collider) const {
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->record_ && body->scene_ == this)
        return body->record_;
  return nullptr;
}

void PhysicsScene::AddCollider(Collider& collider) {
  if (collider.record_) return;
  // A pooled object switched on again takes back the record it had, with its Bullet objects.
  std::unique_ptr<ColliderRecord> record =
      collider.spare_ ? std::unique_ptr<ColliderRecord>(collider.spare_.release()) : std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->transform = &collider.transform();
  record->slot = colliders_.size();
  collider.record_ = record.get();
  collider.scene_ = this;
  // Placed lazily: a Rigidbody later on the same object should not find it static first.
  pending_.push_back(record.get());
  colliders_.push_back(std::move(record));
}

void PhysicsScene::RemoveCollider(Collider& collider) {
  ColliderRecord* record = collider.record_;
  if (!record) return;
  Unbuild(*record);
  std::erase(pending_, record);
  const std::size_t slot = record->slot;
  std::unique_ptr<ColliderRecord> owned = std::move(colliders_[slot]);
  if (slot + 1 != colliders_.size()) {
    colliders_[slot] = std::move(colliders_.back());
    colliders_[slot]->slot = slot;
  }
  colliders_.pop_back();
  collider.record_ = nullptr;
  collider.spare_.reset(owned.release());
}

void PhysicsScene::RebuildCollider(Collider& collider) {
  if (!collider.record_) return;
  Unbuild(*collider.record_);
  MakePending(*collider.record_);
}

void PhysicsScene::MakePending(ColliderRecord& record) {
  if (std::find(pending_.begin(), pending_.end(), &record) == pending_.end()) pending_.push_back(&record);
}

void PhysicsScene::Build(ColliderRecord& record) {
  const Collider& collider = *record.collider;
  record.trigger = collider.isTrigger();
  const ShapeSpec before = record.desc;
  record.desc = collider.ScaledSpec(collider.transform().lossyScale());
  if (record.shape && before.kind == record.desc.kind && before.axis == record.desc.axis)
    ResizeShape(*record.shape, record.desc);
  else
    record.shape = MakeShape(record.desc);
  record.body = FindOwner(collider);
  record.ownerChain = collider.transform().chainVersion();
  record.childIndex = -1;
  if (record.body) record.offset = FrameInBody(collider, record.body->rigidbody->transform());
  record.built = true;
  if (record.body && !record.trigger) {
    record.body->solids.push_back(&record);
    if (!record.body->shapeDirty) {
      record.body->shapeDirty = true;
      dirtyBodies_.push_back(record.body);
    }
    return;
  }
  const btTransform pose = record.body ? record.body->TransformFrame() * record.offset : WorldFrameOf(collider);
  record.object = MakeObject(std::move(record.idleObject), *record.shape, pose);
  int flags = record.object->getCollisionFlags();
  if (record.body) flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
  if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  record.object->setCollisionFlags(flags);
  record.object->setUserIndex(kColliderObject);
  record.object->setUserPointer(&record);
  AddToWorld(*record.object);
  if (record.body) record.body->triggers.push_back(&record);
}

void PhysicsScene::Unbuild(ColliderRecord& record) {
  if (!record.built) return;
  BodyRecord* body = record.body;
  Release(record);
  if (!body) return;
  if (record.trigger) {
    std::erase(body->triggers, &record);
  } else {
    std::erase(body->solids, &record);
    RebuildBody(*body);  // no longer with its shape
  }
}

void PhysicsScene::Release(ColliderRecord& record) {
  if (record.object) {
    RemoveFromWorld(*record.object);
    record.idleObject = std::move(record.object);
  }
  record.body = nullptr;
  record.childIndex = -1;
  record.built = false;
}

void PhysicsScene::ResolvePending() {
  if (!pending_.empty()) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      ColliderRecord* record = pending_[i];
      // Half-way through a deactivation: its disable handler is on its way.
      if (!record->collider->gameObject().activeInHierarchy()) {
        pending_[kept++] = record;
        continue;
      }
      Build(*record);
    }
    pending_.resize(kept);
  }
  if (!dirtyBodies_.empty()) {
    for (BodyRecord* body : dirtyBodies_)
      if (body->shapeDirty) RebuildBody(*body);
    dirtyBodies_.clear();
  }
}

// --- bodies ------------------------------------------------------------------------------------

btTransform PhysicsScene::BodyFrameFor(const BodyRecord& body, Vec3 position, Quat rotation) const {
  return Pose(position, rotation) * btTransform(btQuaternion::getIdentity(), body.centerOfMass);
}

void PhysicsScene::AddBody(Rigidbody& rigidbody) {
  if (rigidbody.record_) return;
  std::unique_ptr<BodyRecord> record(rigidbody.spare_.release());
  if (!record) {
    record = std::make_unique<BodyRecord>();
    // Room for a solid with the record: a pooled body whose collider is first built in play (a
    // bomb made at load, fired later) then allocates nothing.
    record->solids.reserve(1);
  }
  std::unique_ptr<btRigidBody> idle;
  if (record->body) {
    // Fresh state, but the memory of the record it had: its lists keep their room.
    idle = std::move(record->body);
    std::vector<ColliderRecord*> solids = std::move(record->solids);
    std::vector<ColliderRecord*> triggers = std::move(record->triggers);
    *record = BodyRecord{};
    record->solids = std::move(solids);
    record->triggers = std::move(triggers);
  }
  BodyRecord& body = *record;
  body.rigidbody = &rigidbody;
  body.transform = &rigidbody.transform();
  body.slot = bodies_.size();
  rigidbody.record_ = &body;
  rigidbody.scene_ = this;
  const Transform& t = rigidbody.transform();
  body.body = MakeObject(std::move(idle), emptyShape_, Pose(t.position(), t.rotation()));
  body.body->setUserIndex(kBodyObject);
  body.body->setUserPointer(&body);
  ApplyBodySettings(body);
  body.body->setLinearVelocity(ToBt(rigidbody.velocity_) * body.body->getLinearFactor());
  body.body->setAngularVelocity(ToBt(rigidbody.angularVelocity_) * body.body->getAngularFactor());
  AddToWorld(*body.body);
  bodies_.push_back(std::move(record));
  AdoptColliders(body, rigidbody.transform(), true);
}

void PhysicsScene::AdoptColliders(BodyRecord& body, Transform& transform, bool isRoot) {
  GameObject& object = transform.gameObject();
  if (!isRoot)
    for (const auto& component : object.components())
      if (auto* other = dynamic_cast<Rigidbody*>(component.get()); other && other->record_) return;
  for (const auto& component : object.components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (!collider || !collider->record_ || collider->scene_ != this) continue;
    ColliderRecord& record = *collider->record_;
    if (record.built && record.body == &body) continue;
    Unbuild(record);
    MakePending(record);
  }
  for (Transform* child : transform.children()) AdoptColliders(body, *child, false);
}

void PhysicsScene::RemoveBody(Rigidbody& rigidbody) {
  BodyRecord* record = rigidbody.record_;
  if (!record) return;
  rigidbody.velocity_ = FromBt(record->body->getLinearVelocity());
  rigidbody.angularVelocity_ = FromBt(record->body->getAngularVelocity());
  RemoveFromWorld(*record->body);
  // Its colliders become static or join a body further up, unless they are going too.
  auto release = [&](ColliderRecord* collider) {
    Release(*collider);
    MakePending(*collider);
  };
  for (ColliderRecord* collider : record->solids) release(collider);
  for (ColliderRecord* collider : record->triggers) release(collider);
  std::erase(dirtyBodies_, record);
  const std::size_t slot = record->slot;
  std::unique_ptr<BodyRecord> owned = std::move(bodies_[slot]);
  if (slot + 1 != bodies_.size()) {
    bodies_[slot] = std::move(bodies_.back());
    bodies_[slot]->slot = slot;
  }
  bodies_.pop_back();
  rigidbody.record_ = nullptr;
  owned->solids.clear();
  owned->triggers.clear();
  rigidbody.spare_.reset(owned.release());
}

btCollisionShape* PhysicsScene::BodyShape(BodyRecord& body) {
  auto& solids = body.solids;
  if (solids.empty()) {
    body.centerOfMass.setValue(0, 0, 0);
    return &emptyShape_;
  }
  if (solids.size() == 1 && IsIdentityRotation(solids.front()->offset)) {
    body.centerOfMass = solids.front()->offset.getOrigin();
    solids.front()->childIndex = -1;
    return solids.front()->shape.get();
  }
  if (!body.compound) body.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.size()));
  while (body.compound->getNumChildShapes() > 0)
    body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
  // Uniform density: the centre of mass is the volume-weighted centre of the colliders.
  btVector3 weighted(0, 0, 0);
  btVector3 plain(0, 0, 0);
  float volume = 0.0f;
  for (const ColliderRecord* solid : solids) {
    const float v = Volume(solid->desc);
    weighted += solid->offset.getOrigin() * v;
    plain += solid->offset.getOrigin();
    volume += v;
  }
  body.centerOfMass = volume > 0.0f ? weighted / volume : plain / static_cast<float>(solids.size());
  for (std::size_t i = 0; i < solids.size(); ++i) {
    ColliderRecord& solid = *solids[i];
    const btTransform child(solid.offset.getRotation(), solid.offset.getOrigin() - body.centerOfMass);
    body.compound->addChildShape(child, solid.shape.get());
    solid.childIndex = static_cast<int>(i);
  }
  body.compound->recalculateLocalAabb();
  return body.compound.get();
}

void PhysicsScene::RebuildBody(BodyRecord& body) {
  btRigidBody& object = *body.body;
  RemoveFromWorld(object);
  object.setCollisionShape(BodyShape(body));
  ApplyBodySettings(body);
  const Transform& t = body.rigidbody->transform();
  const btTransform frame = BodyFrameFor(body, t.position(), t.rotation());
  object.setWorldTransform(frame);
  object.setInterpolationWorldTransform(frame);
  body.pulledValid = false;
  AddToWorld(object);
  for (ColliderRecord* trigger : body.triggers) PlaceOwnObject(*trigger);
  body.shapeDirty = false;
}

void PhysicsScene::PlaceOwnObject(ColliderRecord& record) {
  const btTransform pose = record.body ? record.body->TransformFrame() * record.offset : WorldFrameOf(*record.collider);
  record.object->setWorldTransform(pose);
  record.object->setInterpolationWorldTransform(pose);
  if (record.object->isInWorld()) dynamics_.updateSingleAabb(record.object.get());
}

void PhysicsScene::ApplyBodySettings(BodyRecord& record) {
  const Rigidbody& rigidbody = *record.rigidbody;
  btRigidBody& body = *record.body;
  btCollisionShape* shape = body.getCollisionShape();
  // Setting the mass also sets Bullet's static flag for zero, so the flags come after it.
  int flags = 0;
  if (rigidbody.isKinematic()) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    flags = body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    // Without colliders the inertia is that of the mainstream engine: one on every axis.
    btVector3 inertia(1, 1, 1);
    if (shape != &emptyShape_) shape->calculateLocalInertia(rigidbody.mass(), inertia);
    body.setMassProps(rigidbody.mass(), inertia);
    flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  flags &= ~btCollisionObject::CF_STATIC_OBJECT;
  if (shape == &emptyShape_)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  if (rigidbody.isKinematic()) {
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.setLinearFactor(LinearFactor(rigidbody.constraints()));
  body.setAngularFactor(AngularFactor(rigidbody.constraints()));
  if (rigidbody.useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(settings_.gravity));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  ApplyDamping(record);
}

void PhysicsScene::ApplyDamping(BodyRecord& record) {
  record.body->setDamping(BulletDamping(record.rigidbody->drag(), stepLength_),
                          BulletDamping(record.rigidbody->angularDrag(), stepLength_));
}

void PhysicsScene::RefreshPairs(BodyRecord& record) {
  // Which pairs exist depends on whether the body is kinematic: rejoin so Bullet asks again.
  RemoveFromWorld(*record.body);
  for (ColliderRecord* trigger : record.triggers) RemoveFromWorld(*trigger->object);
  ApplyBodySettings(record);
  AddToWorld(*record.body);
  for (ColliderRecord* trigger : record.triggers) AddToWorld(*trigger->object);
}

void PhysicsScene::TeleportBody(BodyRecord& record, const btTransform& frame) {
  record.pulledValid = false;
  btRigidBody& body = *record.body;
  body.setWorldTransform(frame);
  body.setInterpolationWorldTransform(frame);
  if (!record.rigidbody->isKinematic()) body.activate(true);
  if (body.isInWorld()) dynamics_.updateSingleAabb(&body);
  for (ColliderRecord* trigger : record.triggers) PlaceOwnObject(*trigger);
}

// --- stepping ----------------------------------------------------------------------------------

void PhysicsScene::Step(float seconds) {
  if (delivering_) {
    Log::Error("physics: a step was asked for from inside a contact callback; ignored");
    return;
  }
  if (!(seconds > 0.0f)) return;
  if (seconds != stepLength_) {
    stepLength_ = seconds;
    for (auto& body : bodies_) ApplyDamping(*body);
  }
  PushTransforms(true);
  dynamics_.stepSimulation(seconds, 0, seconds);
  // Queries after the step see bodies where it left them.
  dynamics_.updateAabbs();
  PullBodies();
  CollectEvents();
  DeliverEvents();
}

void PhysicsScene::SyncTransforms() { PushTransforms(false); }

void PhysicsScene::PushTransforms(bool stepping) {
  ResolvePending();
  movedColliders_.clear();
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderRecord& record = *colliders_[i];
    Transform& t = *record.transform;
    if (!t.hasChanged) continue;
    // Cleared only once the bodies have read it too: a body's collider may share its transform.
    movedColliders_.push_back(&t);
    if (!record.built) continue;
    const Collider& collider = *record.collider;
    // A new size is built again as Bullet has always seen it (out of the world and back in, in
    // the same order), so that the race stays the same; the records and Bullet objects are reused.
    bool sameOwner = true;
    if (t.chainVersion() != record.ownerChain) {
      sameOwner = FindOwner(collider) == record.body;
      record.ownerChain = t.chainVersion();
    }
    if (!sameOwner || !(collider.ScaledSpec(t.lossyScale()) == record.desc)) {
      Unbuild(record);
      MakePending(record);
      continue;
    }
    if (!record.body) {
      PlaceOwnObject(record);
      continue;
    }
    const btTransform offset = FrameInBody(collider, record.body->rigidbody->transform());
    if (SamePose(offset, record.offset)) continue;
    record.offset = offset;
    if (!record.trigger && !record.body->shapeDirty) {
      record.body->shapeDirty = true;
      dirtyBodies_.push_back(record.body);
    }
  }
  ResolvePending();

  for (auto& owned : bodies_) {
    BodyRecord& record = *owned;
    Rigidbody& rigidbody = *record.rigidbody;
    Transform& t = *record.transform;
    btRigidBody& body = *record.body;
    record.velocityBeforeStep = FromBt(body.getLinearVelocity());
    if (t.hasChanged || record.hasMovePosition || record.hasMoveRotation) {
      const Vec3 position = record.hasMovePosition ? record.movePosition : t.position();
      const Quat rotation = record.hasMoveRotation ? record.moveRotation : t.rotation();
      const btTransform frame = BodyFrameFor(record, position, rotation);
      if (rigidbody.isKinematic()) {
        // Driven, not teleported: Bullet gives it the velocity of the move, so it pushes.
        body.setWorldTransform(frame);
        for (ColliderRecord* trigger : record.triggers) {
          trigger->object->setWorldTransform(record.TransformFrame() * trigger->offset);
        }
      } else {
        TeleportBody(record, frame);
      }
      record.moved = record.hasMovePosition || record.hasMoveRotation;
      record.pulledValid = false;  // the transform was moved from outside
      record.hasMovePosition = false;
      record.hasMoveRotation = false;
    }
    if (stepping && !rigidbody.isKinematic()) {
      const Vec3 dv = record.pendingVelocityChange;
      const Vec3 dw = record.pendingAngularVelocityChange;
      if (dv.sqrMagnitude() > 0.0f || dw.sqrMagnitude() > 0.0f) {
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() + ToBt(dw) * body.getAngularFactor());
        body.activate(true);
      }
    }
    if (stepping) {
      record.pendingVelocityChange = Vec3::zero;
      record.pendingAngularVelocityChange = Vec3::zero;
      // Bullet refreshes a pair's contacts only when one of its objects is awake now.
      const bool awake = body.isActive();
      if (awake != record.awakeInStep) awakeManifoldsValid_ = carriedValid_ = false;
      record.awakeInStep = awake;
    }
    t.hasChanged = false;
  }
  for (Transform* t : movedColliders_) t->hasChanged = false;
}

void PhysicsScene::PullBodies() {
  for (auto& owned : bodies_) {
    BodyRecord& record = *owned;
    const bool active = record.body->isActive();
    const bool write = record.moved || (!record.rigidbody->isKinematic() && (active || record.wasActive));
    const bool moved = record.moved;
    record.wasActive = active;
    record.moved = false;
    if (!write) continue;
    const btTransform frame = record.TransformFrame();
    // Awake but unmoved: the transform already holds exactly what writing would give it.
    if (!moved && record.pulledValid && frame == record.pulled) continue;
    record.pulled = frame;
    record.pulledValid = true;
    Transform& t = *record.transform;
    t.SetPositionAndRotation(FromBt(frame.getOrigin()), FromBt(frame.getRotation()));
    // These changes came from here; the next step must not read them as moves.
    t.hasChanged = false;
    for (ColliderRecord* solid : record.solids) solid->transform->hasChanged = false;
    for (ColliderRecord* trigger : record.triggers) {
      trigger->transform->hasChanged = false;
      PlaceOwnObject(*trigger);
    }
  }
}

}  // namespace lb::detail
