#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

// Contact-begin and trigger-enter callbacks, found from Bullet's contact manifolds after a step.
namespace lb::detail {
namespace {

// Runs visit on each component of target, re-checking before every call that the object is
// still there and active: handlers may destroy or deactivate it, or add components.
template <class F>
void SendToComponents(const Ref<GameObject>& target, F&& visit) {
  for (std::size_t k = 0;; ++k) {
    GameObject* object = target.get();
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return;
    const auto& components = object->components();
    if (k >= components.size()) return;
    Component& component = *components[k];
    if (!component.IsDestroyed()) visit(component);
  }
}

}  // namespace

bool PhysicsScene::AwakeInStep(const btCollisionObject& object) const {
  // Colliders' own objects are static (asleep) or driven by a kinematic body (awake) for good.
  if (object.getUserIndex() == kColliderObject) return object.isActive();
  return static_cast<const BodyRecord*>(object.getUserPointer())->awakeInStep;
}

btPersistentManifold* PhysicsScene::Dispatcher::getNewManifold(const btCollisionObject* body0,
                                                               const btCollisionObject* body1) {
  btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
  scene->ManifoldChanged(*manifold);
  return manifold;
}

void PhysicsScene::Dispatcher::releaseManifold(btPersistentManifold* manifold) {
  scene->ManifoldChanged(*manifold);
  btCollisionDispatcher::releaseManifold(manifold);
}

void PhysicsScene::Dispatcher::clearManifold(btPersistentManifold* manifold) {
  scene->ManifoldChanged(*manifold);
  btCollisionDispatcher::clearManifold(manifold);
}

void PhysicsScene::ManifoldChanged(const btPersistentManifold& manifold) {
  awakeManifoldsValid_ = false;
  // The bodies' waking state is still the one of the last walk, or that walk is redone anyway.
  if (!AwakeInStep(*manifold.getBody0()) && !AwakeInStep(*manifold.getBody1())) carriedValid_ = false;
}

bool PhysicsScene::SortManifolds() {
  // A manifold between two sleeping objects was not refreshed by this step: its points are the
  // ones of the step before, so its pairs keep the state they had then, without being sorted again.
  const bool carry = !carriedValid_;
  if (carry) {
    touchingKept_.assign(touching_.size(), 0);
    carriedKept_.assign(carried_.size(), 0);
  }
  awakeManifolds_.clear();
  const int manifolds = dispatcher_.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(m);
    if (AwakeInStep(*manifold.getBody0()) || AwakeInStep(*manifold.getBody1()))
      awakeManifolds_.push_back(&manifold);
    else if (carry)
      CarrySleepingPairs(manifold);
  }
  if (carry) KeepCarriedPairs();
  awakeManifoldsValid_ = true;
  carriedValid_ = true;
  return carry;
}

void PhysicsScene::CollectEvents() {
  const bool carriedAgain = (!awakeManifoldsValid_ || !carriedValid_) && SortManifolds();
  touches_.clear();
  const float offset = settings_.contactOffset;
  for (const btPersistentManifold* manifold : awakeManifolds_) {
    const btCollisionObject& object0 = *manifold->getBody0();
    const btCollisionObject& object1 = *manifold->getBody1();
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.getDistance() > offset) continue;
      ColliderRecord* a = Resolve(object0, point.m_index0);
      ColliderRecord* b = Resolve(object1, point.m_index1);
      if (!a || !b || a == b) continue;
      const std::uint64_t idA = a->collider->instanceId();
      const std::uint64_t idB = b->collider->instanceId();
      const bool swapped = idB < idA;
      // Bullet's normal points from object1 towards object0.
      const Vec3 normal = FromBt(point.m_normalWorldOnB);
      Touch touch;
      touch.key = swapped ? PairKey{idB, idA} : PairKey{idA, idB};
      touch.order = static_cast<std::uint32_t>(touches_.size());
      touch.first = swapped ? b : a;
      touch.second = swapped ? a : b;
      touch.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      touch.normalTowardsFirst = swapped ? -normal : normal;
      touch.separation = point.getDistance();
      touches_.push_back(touch);
    }
  }
  std::sort(touches_.begin(), touches_.end(),
            [](const Touch& x, const Touch& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });

  nextTouching_.clear();
  events_.clear();
  eventContacts_.clear();
  for (std::size_t begin = 0; begin < touches_.size();) {
    std::size_t end = begin + 1;
    while (end < touches_.size() && touches_[end].key == touches_[begin].key) ++end;
    const PairKey key = touches_[begin].key;
    nextTouching_.push_back(key);
    if (!std::binary_search(touching_.begin(), touching_.end(), key) &&
        !std::binary_search(carried_.begin(), carried_.end(), key)) {
      const ColliderRecord* sides[2] = {touches_[begin].first, touches_[begin].second};
      Event event;
      event.trigger = sides[0]->trigger || sides[1]->trigger;
      for (int s = 0; s < 2; ++s) {
        const ColliderRecord& side = *sides[s];
        GameObject& own = side.collider->gameObject();
        Rigidbody* body = side.body ? side.body->rigidbody : nullptr;
        event.collider[s] = side.collider;
        event.body[s] = body;
        event.velocity[s] = side.body ? side.body->velocityBeforeStep : Vec3::zero;
        event.receivers[s][0] = &own;
        if (body && &body->gameObject() != &own) event.receivers[s][1] = &body->gameObject();
      }
      if (!event.trigger) {
        event.contactsBegin = eventContacts_.size();
        event.contactCount = end - begin;
        for (int s = 0; s < 2; ++s)
          for (std::size_t k = begin; k < end; ++k) {
            const Touch& touch = touches_[k];
            eventContacts_.push_back(ContactPoint{touch.point,
                                                  s == 0 ? touch.normalTowardsFirst : -touch.normalTowardsFirst,
                                                  touch.separation, event.collider[s], event.collider[1 - s]});
          }
      }
      events_.push_back(event);
    }
    begin = end;
  }
  // Only now: the pairs carried before still count as touching before for the awake ones.
  std::swap(nextTouching_, touching_);
  if (carriedAgain) std::swap(nextCarried_, carried_);
}

void PhysicsScene::CarrySleepingPairs(const btPersistentManifold& manifold) {
  if (touching_.empty() && carried_.empty()) return;
  PairKey last;
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    const ColliderRecord* a = Resolve(*manifold.getBody0(), point.m_index0);
    const ColliderRecord* b = Resolve(*manifold.getBody1(), point.m_index1);
    if (!a || !b || a == b) continue;
    const std::uint64_t idA = a->collider->instanceId();
    const std::uint64_t idB = b->collider->instanceId();
    const PairKey key = idB < idA ? PairKey{idB, idA} : PairKey{idA, idB};
    if (p > 0 && key == last) continue;
    last = key;
    // Only the pairs that touched: the points are unchanged, so the distances are too.
    auto mark = [&](const std::vector<PairKey>& keys, std::vector<std::uint8_t>& kept) {
      const auto found = std::lower_bound(keys.begin(), keys.end(), key);
      if (found == keys.end() || *found != key) return false;
      kept[std::size_t(found - keys.begin())] = 1;
      return true;
    };
    if (!mark(touching_, touchingKept_)) mark(carried_, carriedKept_);
  }
}

void PhysicsScene::KeepCarriedPairs() {
  // Both lists are sorted and never share a pair: one merge pass of the entries kept, into
  // nextCarried_.
  nextCarried_.clear();
  std::size_t c = 0;
  auto keepCarriedBefore = [&](const PairKey* bound) {
    for (; c < carried_.size() && (!bound || carried_[c] < *bound); ++c)
      if (carriedKept_[c]) nextCarried_.push_back(carried_[c]);
  };
  for (std::size_t t = 0; t < touching_.size(); ++t) {
    if (!touchingKept_[t]) continue;
    keepCarriedBefore(&touching_[t]);
    nextCarried_.push_back(touching_[t]);
  }
  keepCarriedBefore(nullptr);
}

void PhysicsScene::DeliverEvents() {
  // Handlers may destroy, deactivate and add anything: events hold checked handles only, and
  // nothing here walks Bullet's state while they run.
  delivering_ = true;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    for (int side = 0; side < 2; ++side) {
      if (events_[i].trigger)
        DeliverTrigger(events_[i], side);
      else
        DeliverCollision(events_[i], side);
    }
  }
  delivering_ = false;
}

void PhysicsScene::DeliverCollision(const Event& event, int side) {
  const int other = 1 - side;
  Collision collision;
  collision.collider = event.collider[other];
  collision.rigidbody = event.body[other];
  collision.gameObject = event.receivers[other][1] ? event.receivers[other][1] : event.receivers[other][0];
  collision.relativeVelocity = event.velocity[other] - event.velocity[side];
  collision.contacts = std::span<const ContactPoint>(
      eventContacts_.data() + event.contactsBegin + static_cast<std::size_t>(side) * event.contactCount,
      event.contactCount);
  for (const Ref<GameObject>& receiver : event.receivers[side])
    SendToComponents(receiver, [&](Component& component) { component.OnCollisionEnter(collision); });
}

void PhysicsScene::DeliverTrigger(const Event& event, int side) {
  const Ref<Collider>& other = event.collider[1 - side];
  for (const Ref<GameObject>& receiver : event.receivers[side])
    SendToComponents(receiver, [&](Component& component) {
      if (Collider* entering = other.get()) component.OnTriggerEnter(*entering);
    });
}

}  // namespace lb::detail
