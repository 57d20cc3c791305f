#include "race/DestructibleWall.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"
#include "race/DestructibleWallBrick.h"

namespace lb::game {

namespace {
// Explosion force magnitudes, as integers: [min, max).
constexpr int kPartialForceMin = 500;
constexpr int kPartialForceMax = 1000;
constexpr int kFinalForceMin = 100;
constexpr int kFinalForceMax = 200;

float HeightOf(const Destructible::Piece& piece) { return piece.transform ? piece.transform->position().y : 0.0f; }
}  // namespace

void DestructibleWall::OnCreated() {
  Destructible::OnCreated();
  collider = GetComponent<lb::Collider>();
  if (!collider) lb::Log::Error(*this, "no collider of its own for bombs to hit");
  // Highest first; among equal heights the later child first (a stable ascending sort, reversed).
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return HeightOf(a) < HeightOf(b); });
  std::reverse(pieces.begin(), pieces.end());
  // A piece's body and its simulation record are made now and stay switched off until the piece
  // breaks off: switching on then makes the very calls that adding the body would make, in the
  // same order, without allocating during play.
  for (Piece& piece : pieces) {
    lb::Transform* target = piece.transform.get();
    if (!target || target->GetComponent<lb::Rigidbody>()) continue;
    auto body = std::make_unique<lb::Rigidbody>();
    body->set_enabled(false);
    auto& added = static_cast<lb::Rigidbody&>(target->gameObject().AddComponent(std::move(body)));
    added.PrepareRecord();
    piece.spareBody = &added;
  }
}

void DestructibleWall::Destruct(lb::Vec3 position, float radius) {
  // At least one piece per hit while any is left, even when the share rounds down to 0.
  int taken = 0;
  for (Piece& piece : pieces) {
    if (piece.brokenOff) continue;
    BreakOff(piece, kPartialForceMin, kPartialForceMax, position, radius, true);
    if (++taken >= amountOfNeedToDestroyPieces) break;
  }
}

void DestructibleWall::DestructAll(lb::Vec3 position, float radius) {
  for (Piece& piece : pieces)
    if (!piece.brokenOff) BreakOff(piece, kFinalForceMin, kFinalForceMax, position, radius, false);
  if (lb::Collider* own = collider.get()) own->set_enabled(false);
}

void DestructibleWall::BreakOff(Piece& piece, int minForce, int maxForceExclusive, lb::Vec3 position, float radius,
                                bool destroyWhenShrunk) {
  piece.brokenOff = true;
  lb::Transform* target = piece.transform.get();
  if (!target) return;  // destroyed by other means meanwhile
  lb::GameObject& object = target->gameObject();
  lb::Rigidbody* body = piece.spareBody.get();
  if (body)
    body->set_enabled(true);
  else if (body = object.GetComponent<lb::Rigidbody>(); !body)
    body = &object.AddComponent<lb::Rigidbody>();
  body->set_constraints(lb::RigidbodyConstraints::None);
  const auto force = static_cast<float>(lb::Random::Range(minForce, maxForceExclusive));
  body->AddExplosionForce(force, position, radius, 0.0f, lb::ForceMode::Force);
  if (WallBrick* brick = object.GetComponentInChildren<WallBrick>(true))
    brick->Fling(position, force / static_cast<float>(maxForceExclusive));

  target->set_localScale(lb::Vec3::one);
  lb::Tween shrink =
      lb::Tweens(lb::WorldOf(*this)).Scale(*target, lb::Vec3::zero, kShrinkSeconds).SetDelay(kShrinkDelaySeconds);
  if (destroyWhenShrunk) shrink.OnComplete([target] { lb::Destroy(target->gameObject()); });
}

void DestructibleCastle::DestructAll(lb::Vec3 position, float radius) {
  DestructibleWall::DestructAll(position, radius);
  KelMessageBus::Publish(EventManager::OnLevelEndEvent());
}

}  // namespace lb::game
