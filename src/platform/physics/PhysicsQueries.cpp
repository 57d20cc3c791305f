/*
 * Answers ray casts, sphere casts, overlaps and plain touch checks against the scene's colliders.
 * Each public query first calls ResolvePending, so that colliders waiting to be built can be
 * found, then refuses unusable input and passes a callback object to the broadphase. The callback
 * splits each Bullet object into its collider records, filters them by trigger and layer, and
 * measures the real shape. Transforms moved since the last Step or SyncTransforms are not pushed
 * here, so colliders already built are tested where Bullet has them. Overlap gathers into the
 * scene's own candidates_ list, so two overlaps must not run on one scene at once.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

// Ray casts and overlaps: Bullet's broadphase finds the candidates, ShapeGeometry decides.
namespace lb::detail {
namespace {

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The user index says what the user pointer holds, so it must be checked before the cast. Static
// colliders and triggers have an object of their own and give one record; a body's object gives
// its solids, possibly none. A body's triggers are not among its solids, so they are not visited
// twice.
template <class F>
void PhysicsScene::ForEachCollider(const btCollisionObject& object, F&& visit) const {
  if (object.getUserIndex() == kColliderObject) {
    visit(*static_cast<const ColliderRecord*>(object.getUserPointer()));
    return;
  }
  for (const ColliderRecord* solid : static_cast<const BodyRecord*>(object.getUserPointer())->solids) visit(*solid);
}

bool PhysicsScene::HitsTriggers(QueryTriggerInteraction triggers) const {
  return triggers == QueryTriggerInteraction::Collide ||
         (triggers == QueryTriggerInteraction::UseGlobal && settings_.queriesHitTriggers);
}

bool PhysicsScene::Accepts(const ColliderRecord& record, int layerMask, bool hitTriggers) const {
  if (record.trigger && !hitTriggers) return false;
  const int layer = record.collider->gameObject().layer();
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
  // match no mask.
  if (layer < 0 || layer >= 32) return false;
  // With mask 5 (bits 0 and 2), layer 2 gives 5 >> 2 = 1 and is accepted, while layer 1 gives 2,
  // whose lowest bit is 0, and is refused.
  return ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// best starts as the ray's reach and shrinks to the nearest hit so far. It is also the limit given
// to the next shape test, so later colliders compete only within that distance.
struct PhysicsScene::RayQuery final : btBroadphaseRayCallback {
  const PhysicsScene* scene = nullptr;
  Vec3 origin{};
  Vec3 direction{};
  float best = 0.0f;
  int layerMask = kAllLayers;
  bool hitTriggers = false;
  const ColliderRecord* hit = nullptr;
  Vec3 normal{};

  bool process(const btBroadphaseProxy* proxy) override {
    scene->ForEachCollider(*static_cast<const btCollisionObject*>(proxy->m_clientObject),
                           [&](const ColliderRecord& record) {
                             if (!scene->Accepts(record, layerMask, hitTriggers)) return;
                             float distance = 0.0f;
                             Vec3 n;
                             if (!detail::Raycast(scene->ShapeOf(record), origin, direction, best, distance, n)) return;
                             // Equal distances go to the older collider, so results repeat.
                             if (hit && distance == best && record.collider->instanceId() > hit->collider->instanceId())
                               return;
                             best = distance;
                             hit = &record;
                             normal = n;
                           });
    // Goes on after a hit: the broadphase does not promise candidates in order of distance, so a
    // later one may be nearer.
    return true;
  }
};

// The direction need not be unit length; distances are in world units along it. hit may be null
// when only the answer matters, and it is left untouched on a miss.
bool PhysicsScene::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
  ResolvePending();
  const float length = direction.magnitude();
  // Written as negated comparisons so that NaN is refused too, since every ordered comparison with
  // NaN is false. An infinite maxDistance passes and is cut to maxRayDistance below.
  if (!(length > 0.0f) || !(maxDistance > 0.0f) || !IsFinite(origin) || !IsFinite(direction)) return false;
  const Vec3 unit = direction / length;
  const float reach = std::min(maxDistance, settings_.maxRayDistance);

  RayQuery query;
  query.scene = this;
  query.origin = origin;
  query.direction = unit;
  query.best = reach;
  query.layerMask = layerMask;
  query.hitTriggers = HitsTriggers(triggers);
  for (int axis = 0; axis < 3; ++axis) {
    const float d = axis == 0 ? unit.x : (axis == 1 ? unit.y : unit.z);
    // Bullet tests the ray against boxes with these inverses and signs. A zero component gets a
    // large finite number, because infinity times zero would be NaN. For the unit direction (0,
    // -1, 0), y gets inverse -1 and sign 1, while x and z get BT_LARGE_FLOAT and sign 0.
    query.m_rayDirectionInverse[axis] = d == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d;
    query.m_signs[axis] = query.m_rayDirectionInverse[axis] < 0.0f;
  }
  query.m_lambda_max = reach;
  broadphase_.rayTest(ToBt(origin), ToBt(origin + unit * reach), query);
  if (!query.hit) return false;
  if (hit) {
    hit->distance = query.best;
    hit->point = origin + unit * query.best;
    hit->normal = query.normal;
    hit->collider = query.hit->collider;
    // A collider that belongs to no rigidbody reports null here.
    hit->rigidbody = query.hit->body ? query.hit->body->rigidbody : nullptr;
  }
  return true;
}

// The sphere advances by its clearance to the shape, which never carries it inside: exact for
// the convex shapes we have, and it stops within kTouch of the surface.
struct PhysicsScene::SweepQuery final : btBroadphaseAabbCallback {
  static constexpr float kTouch = 1e-3f;  // m
  static constexpr int kMaxSteps = 64;    // a path that grazes a surface longer than this misses it

  const PhysicsScene* scene = nullptr;
  Vec3 origin{};
  Vec3 direction{};  // unit
  float radius = 0.0f;
  float best = 0.0f;  // of the centre, to the nearest touch so far
  int layerMask = kAllLayers;
  bool hitTriggers = false;
  const ColliderRecord* hit = nullptr;
  Vec3 centre{};  // at the nearest touch

  bool process(const btBroadphaseProxy* proxy) override {
    scene->ForEachCollider(
        *static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](const ColliderRecord& record) {
          if (!scene->Accepts(record, layerMask, hitTriggers)) return;
          const WorldShape shape = scene->ShapeOf(record);
          float travelled = 0.0f;
          float clearance = DistanceTo(shape, origin) - radius;
          if (clearance <= 0.0f) return;  // touching at the start
          // A sphere of radius 0.5 whose centre starts 3 from a wall and heads straight at it has
          // clearance 2.5; one step of 2.5 brings the clearance to 0, and the hit distance is 2.5.
          for (int step = 0; step < kMaxSteps && clearance > kTouch; ++step) {
            travelled += clearance;
            // Already farther than the best touch or the allowed reach. An equal distance goes on,
            // so that the tie rule below can decide.
            if (travelled > best) return;
            clearance = DistanceTo(shape, origin + direction * travelled) - radius;
          }
          if (clearance > kTouch) return;
          // Equal distances go to the older collider, so results repeat.
          if (hit && travelled == best && record.collider->instanceId() > hit->collider->instanceId()) return;
          best = travelled;
          hit = &record;
          centre = origin + direction * travelled;
        });
    return true;
  }
};

// A radius of zero is allowed. hit is written only when the result is true, and its distance is
// how far the centre travelled, not the distance to the touched point.
bool PhysicsScene::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers) {
  ResolvePending();
  const float length = direction.magnitude();
  if (!(length > 0.0f) || !(maxDistance > 0.0f) || !(radius >= 0.0f) || !std::isfinite(radius) || !IsFinite(origin) ||
      !IsFinite(direction))
    return false;
  SweepQuery query;
  query.scene = this;
  query.origin = origin;
  query.direction = direction / length;
  query.radius = radius;
  query.best = std::min(maxDistance, settings_.maxRayDistance);
  query.layerMask = layerMask;
  query.hitTriggers = HitsTriggers(triggers);
  // The box must hold the whole path, whichever way it runs. From x = 0 towards -x with best 10
  // and radius 1, it spans -11 to 1.
  const Vec3 end = origin + query.direction * query.best;
  const Vec3 reach = Vec3::one * radius;
  broadphase_.aabbTest(ToBt(Vec3::Min(origin, end) - reach), ToBt(Vec3::Max(origin, end) + reach), query);
  if (!query.hit) return false;
  const WorldShape shape = ShapeOf(*query.hit);
  hit.distance = query.best;
  hit.point = ClosestPoint(shape, query.centre);
  const Vec3 away = query.centre - hit.point;
  // The normal points from the surface to the sphere's centre. If the two coincide there is
  // nothing to normalise, so the reverse of the travel direction is used instead of dividing by
  // zero.
  hit.normal = away.magnitude() > 0.0f ? away / away.magnitude() : -query.direction;
  hit.collider = query.hit->collider;
  hit.rigidbody = query.hit->body ? query.hit->body->rigidbody : nullptr;
  return true;
}

// The volume is every point within radius of the segment from a to b: a capsule, or a sphere when
// both ends are equal.
struct PhysicsScene::OverlapQuery final : btBroadphaseAabbCallback {
  const PhysicsScene* scene = nullptr;
  Vec3 a{};
  Vec3 b{};
  float radius = 0.0f;
  int layerMask = kAllLayers;
  bool hitTriggers = false;
  std::vector<Candidate>* found = nullptr;  // none: only whether anything touches
  bool any = false;

  bool process(const btBroadphaseProxy* proxy) override {
    // Without a list one touch settles the answer. The lambda repeats this test because a single
    // body may bring several solids.
    if (any && !found) return false;
    scene->ForEachCollider(*static_cast<const btCollisionObject*>(proxy->m_clientObject),
                           [&](const ColliderRecord& record) {
                             if ((any && !found) || !scene->Accepts(record, layerMask, hitTriggers)) return;
                             const WorldShape shape = scene->ShapeOf(record);
                             const float distance = a == b ? DistanceTo(shape, a) : DistanceTo(shape, a, b);
                             if (distance > radius) return;
                             any = true;
                             if (found) found->push_back({record.collider, distance, record.collider->instanceId()});
                           });
    return true;
  }
};

// Returns how many entries of results were written, at most its size; those beyond the count keep
// what they held.
int PhysicsScene::Overlap(Vec3 a, Vec3 b, float radius, std::span<Collider*> results, int layerMask,
                          QueryTriggerInteraction triggers) {
  ResolvePending();
  if (results.empty() || !(radius >= 0.0f) || !IsFinite(a) || !IsFinite(b)) return 0;
  candidates_.clear();
  OverlapQuery query;
  query.scene = this;
  query.a = a;
  query.b = b;
  query.radius = radius;
  query.layerMask = layerMask;
  query.hitTriggers = HitsTriggers(triggers);
  query.found = &candidates_;
  const Vec3 reach = Vec3::one * radius;
  broadphase_.aabbTest(ToBt(Vec3::Min(a, b) - reach), ToBt(Vec3::Max(a, b) + reach), query);

  // Nearest first; with more hits than room, the nearest are kept.
  const auto nearer = [](const Candidate& x, const Candidate& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.id < y.id;
  };
  const std::size_t count = std::min(candidates_.size(), results.size());
  // Only the first count entries need ordering. Distances 0.4, 0 and 0.2 with room for two give
  // the colliders at 0 and 0.2, and the result is 2.
  std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(count), candidates_.end(),
                    nearer);
  for (std::size_t i = 0; i < count; ++i) results[i] = candidates_[i].collider;
  return static_cast<int>(count);
}

// Leaves found null, so nothing is collected or sorted and candidates_ is not touched. Unusable
// input counts as touching nothing.
bool PhysicsScene::Check(Vec3 a, Vec3 b, float radius, int layerMask, QueryTriggerInteraction triggers) {
  ResolvePending();
  if (!(radius >= 0.0f) || !IsFinite(a) || !IsFinite(b)) return false;
  OverlapQuery query;
  query.scene = this;
  query.a = a;
  query.b = b;
  query.radius = radius;
  query.layerMask = layerMask;
  query.hitTriggers = HitsTriggers(triggers);
  const Vec3 reach = Vec3::one * radius;
  broadphase_.aabbTest(ToBt(Vec3::Min(a, b) - reach), ToBt(Vec3::Max(a, b) + reach), query);
  return query.any;
}

}  // namespace lb::detail
