/*
 * Keeps a pass closed until its wall is reported destroyed, then carries racers to the teleport
 * point. Awake finds the wall and subscribes; the wall's event leads to Open, which announces the
 * opened pass to listeners such as PlayerTracker. Until then OnTriggerEnter ignores whoever
 * touches the portal.
 */
#include "race/Portal.h"

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "race/ColorRegistryContainer.h"
#include "race/PortalTraveller.h"

namespace lb::game {

void Portal::Awake() {
  // The effect usually waits switched off until the portal opens.
  particle = GetComponentInChildren<lb::ParticleSystem>(true);
  wall = GetComponentInChildren<Destructible>();
  if (wall) SetDestructibles({wall});
  KelMessageBus::OnEvent<EventManager::OnDestructibleDestroyed>()
      .Subscribe([this](const EventManager::OnDestructibleDestroyed& e) {
        // The IsOpen test keeps a repeated event for the same wall from announcing the pass twice.
        if (!IsOpen() && wall && e.Obj.get() == wall.get()) Open();
      })
      .AddTo(disposables);
}

void Portal::OnDestroy() { disposables.Dispose(); }

void Portal::Open() {
  // Set before publishing, so a listener that asks IsOpen already gets true.
  SetOpen(true);
  if (lb::ParticleSystem* effect = particle.get()) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
  KelMessageBus::Publish(EventManager::OnPassDestroyed(this));
}

void Portal::OnTriggerEnter(lb::Collider& other) {
  if (!IsOpen()) return;
  lb::GameObject& racer = other.gameObject();
  ColorRegistryContainer* colors = ColorRegistryContainer::Instance();
  // With no colour registry in the level, the colour test is skipped and nobody is turned away.
  if (colors && !colors->IsMatch(gameObject(), racer)) return;
  PortalTraveller* traveller = racer.GetComponent<PortalTraveller>();
  const lb::Transform* target = teleportPoint.get();
  if (traveller && target) traveller->Teleport(target->position());
}

lb::Vec3 Portal::ArrivalPoint(lb::Vec3 onward) const {
  if (const lb::Transform* target = teleportPoint.get()) return target->position();
  return Pass::ArrivalPoint(onward);
}

}  // namespace lb::game
