/*
 * Counts bomb hits and decides what each one does. Hits before the last go to the subclass's
 * Destruct, the last to DestructAll, and each is then announced on the bus.
 */
#include "race/Destructible.h"

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

void Destructible::OnCreated() {
  if (amountCanonballsToDestroyThisObject < 1) {
    lb::Log::Error(*this, "amountCanonballsToDestroyThisObject is {}, must be at least 1; using 1",
                   amountCanonballsToDestroyThisObject);
    // The corrected value also keeps the division below from dividing by zero.
    amountCanonballsToDestroyThisObject = 1;
  }
  pieces.clear();
  for (lb::Transform* child : transform().children()) {
    pieces.push_back({child, false});
    // The object's own collider stands for the whole; pieces never collide.
    if (lb::Collider* collider = child->GetComponent<lb::Collider>()) lb::Destroy(*collider);
  }
  destroyed = false;
  // Rounds down, and the final hit takes what is left: 25 pieces and 10 hits give 2 per hit, so
  // nine hits break off 18 and the last one 7. With 3 pieces the share is 0.
  amountOfNeedToDestroyPieces = static_cast<int>(pieces.size()) / amountCanonballsToDestroyThisObject;
}

void Destructible::DestructRadius(lb::Vec3 position, float radius) {
  if (destroyed) return;
  ++count;
  if (count >= amountCanonballsToDestroyThisObject) {
    // Set before the subclass and the listeners run, so they already see the object as destroyed
    // and a hit arriving meanwhile is ignored.
    destroyed = true;
    DestructAll(position, radius);
    KelMessageBus::Publish(EventManager::OnDestructibleHit(this, position, true));
    KelMessageBus::Publish(EventManager::OnDestructibleDestroyed(this));
  } else {
    Destruct(position, radius);
    KelMessageBus::Publish(EventManager::OnDestructibleHit(this, position, false));
  }
}

}  // namespace lb::game
