/*
 * Keeps a bridge locked until its guards are gone. Awake locks the state, measures a box around
 * the bridge, takes the destructibles standing in it as guards and subscribes to two destruction
 * events. Both events lead to OnGuardDestroyed, which ticks guards off and, at the last one, opens
 * and unlocks the bridge and publishes that the pass has fallen. The queries for solid guards and
 * the arrival point read this state without changing it.
 */
#include "race/Bridge.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/debugdraw/Debug.h"
#include "platform/effects/Mesh.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "race/DestructibleCharacter.h"

namespace lb::game {

void Bridge::Awake() {
  state = GetComponent<State>();
  if (!state) state = &gameObject().AddComponent<State>();
  state->Lock();
  SetOpen(false);

  destructibles.clear();
  if (const std::optional<lb::Bounds> box = DetectionBox()) {
    std::vector<Destructible*> found;
    lb::WorldOf(*this).FindObjectsOfType(found);
    // A candidate counts by its position alone: one whose origin lies outside the box is no guard,
    // even if its body reaches in.
    for (Destructible* candidate : found)
      if (box->Contains(candidate->transform().position())) destructibles.emplace_back(candidate);
  }
  // Runs parallel to destructibles, index by index, so the guard list must not be reordered or
  // resized on its own after this.
  counted.assign(destructibles.size(), false);

  KelMessageBus::OnEvent<EventManager::OnDestructibleDestroyed>()
      .Subscribe([this](const EventManager::OnDestructibleDestroyed& e) { OnGuardDestroyed(e.Obj.get()); })
      .AddTo(disposables);
  KelMessageBus::OnEvent<EventManager::OnCharacterDestroyed>()
      .Subscribe([this](const EventManager::OnCharacterDestroyed& e) { OnGuardDestroyed(e.character.get()); })
      .AddTo(disposables);
}

// The handlers capture this, so the subscriptions must not outlive the bridge.
void Bridge::OnDestroy() { disposables.Dispose(); }

std::optional<lb::Vec3> Bridge::MeasuredSize(bool reportProblems) const {
  switch (boundsType) {
    case BoundsType::Mesh:
      if (const lb::MeshFilter* filter = GetComponentInChildren<lb::MeshFilter>())
        return filter->sharedMesh().bounds.size();
      if (reportProblems) lb::Log::Error(*this, "measured by its mesh but has no mesh filter");
      return std::nullopt;
    case BoundsType::Collider:
      if (const lb::Collider* collider = GetComponent<lb::Collider>()) return collider->bounds().size();
      if (reportProblems) lb::Log::Error(*this, "measured by its collider but has none");
      return std::nullopt;
  }
  // Reached when boundsType holds a number that is neither enumerator, since both cases return on
  // their own.
  if (reportProblems) lb::Log::Error(*this, "boundsType {} is out of range", static_cast<int>(boundsType));
  return std::nullopt;
}

std::optional<lb::Bounds> Bridge::DetectionBox(bool reportProblems) const {
  const std::optional<lb::Vec3> measured = MeasuredSize(reportProblems);
  if (!measured) return std::nullopt;
  // The margin is added after scaling, so the bridge's scale does not stretch it. A measured size
  // of (4, 1, 10) at scale (2, 1, 1) with bridgeSize (2, 3, 0) gives (10, 4, 10).
  const lb::Vec3 size = bridgeSize + lb::Vec3::Scale(*measured, transform().localScale());
  return lb::Bounds(transform().position() + bridgeOffset, size);
}

void Bridge::OnGuardDestroyed(const Destructible* destroyed) {
  if (!destroyed || IsOpen()) return;
  const auto guard = std::find_if(destructibles.begin(), destructibles.end(),
                                  [destroyed](const lb::Ref<Destructible>& d) { return d.get() == destroyed; });
  // The events cover destructibles anywhere in the level, so those that are not guards of this
  // bridge end here.
  if (guard == destructibles.end()) return;
  const auto index = static_cast<std::size_t>(guard - destructibles.begin());
  if (counted[index]) return;
  counted[index] = true;
  ++destroyedCount;
  // With three guards, the first two falls return here and the third goes on. The IsOpen check at
  // the top then turns away later events.
  if (destroyedCount != static_cast<int>(destructibles.size())) return;
  // Opened and unlocked before the event goes out, so a listener that looks at the bridge finds it
  // passable.
  SetOpen(true);
  if (state) state->Unlock();
  KelMessageBus::Publish(EventManager::OnPassDestroyed(this));
}

// Leaves out guards whose object is gone as well as those already destroyed but still in the
// scene, such as a character that is shrinking away.
std::vector<lb::Ref<Destructible>> Bridge::GetSolidDestructibles() const {
  std::vector<lb::Ref<Destructible>> solid;
  for (const lb::Ref<Destructible>& guard : destructibles)
    if (const Destructible* live = guard.get(); live && !live->Destroyed()) solid.push_back(guard);
  return solid;
}

Destructible* Bridge::FirstSolidDestructible() const {
  for (const lb::Ref<Destructible>& guard : destructibles)
    if (Destructible* live = guard.get(); live && !live->Destroyed()) return live;
  return nullptr;
}

void Bridge::OnDrawDebug() {
  // Drawn every frame: problems were reported once, when created.
  if (const std::optional<lb::Bounds> box = DetectionBox(false))
    lb::Debug::DrawBox(lb::WorldOf(*this), box->center, box->size(), lb::Rgba{0, 0, 0, 0.5f});
}

lb::Vec3 Bridge::ArrivalPoint(lb::Vec3 onward) const {
  // Racers walk the span itself, so its collider says where they stand.
  const lb::Collider* span = GetComponent<lb::Collider>();
  if (!span) return Pass::ArrivalPoint(onward);
  const lb::Bounds box = span->bounds();
  constexpr float kBackFromEnd = 1.0f;  // m, so a racer put there stands well on the span
  const bool alongX = box.extents.x > box.extents.z;
  const float reach = alongX ? box.extents.x : box.extents.z;
  // Half lengths of 2 m or more stop 1 m short of the end: 10 gives 9. Shorter spans use half the
  // reach, so 1 gives 0.5 rather than 0, the middle. An onward component of exactly 0 counts as
  // positive.
  const float ahead =
      std::max(reach - kBackFromEnd, 0.5f * reach) * ((alongX ? onward.x : onward.z) < 0 ? -1.0f : 1.0f);
  lb::Vec3 point{box.center.x, box.max().y, box.center.z};
  (alongX ? point.x : point.z) += ahead;
  return point;
}

}  // namespace lb::game
