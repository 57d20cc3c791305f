#include "ui/ImpactEffects.h"

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/scene/GameObject.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/DestructibleWall.h"
#include "ui/CameraShake.h"
#include "ui/RaceFeedbackText.h"

namespace lb::game {

void ImpactEffects::Start() {
  // Emitters make their buffers on the first play; made now, a hit in the race allocates nothing.
  for (auto* list : {&hitEffects, &breakEffects})
    for (auto& effect : *list)
      if (effect) {
        effect->Play();
        effect->Stop(lb::ParticleSystemStopBehavior::StopEmittingAndClear);
      }
  KelMessageBus::OnEvent<EventManager::OnDestructibleHit>()
      .Subscribe([this](const EventManager::OnDestructibleHit& ev) {
        if (const Destructible* target = ev.Obj.get()) PlayHit(*target, ev.position, ev.final);
      })
      .AddTo(subscriptions_);
}

void ImpactEffects::OnDestroy() { subscriptions_.Dispose(); }

lb::ParticleSystem* ImpactEffects::Next(std::vector<lb::Ref<lb::ParticleSystem>>& list, std::size_t& next) {
  for (std::size_t tried = 0; tried < list.size(); ++tried) {
    lb::ParticleSystem* effect = list[next % list.size()].get();
    next = (next + 1) % list.size();
    if (effect) return effect;
  }
  return nullptr;
}

void ImpactEffects::Burst(lb::ParticleSystem& effect, lb::Vec3 position, const Destructible& target) {
  // Sparks take the obstacle's colour: the racer whose way it blocks.
  const auto* colour = target.gameObject().GetComponentInParent<ColorType>();
  effect.startColor = SparkTint(colour ? colour->Value() : ColorObj::None);
  effect.transform().set_position(position);
  // Sparks already flying stay where they are; the new burst starts at the hit.
  effect.Stop(lb::ParticleSystemStopBehavior::StopEmitting);
  effect.Play();
}

void ImpactEffects::PlayHit(const Destructible& target, lb::Vec3 position, bool final) {
  if (lb::ParticleSystem* effect = Next(hitEffects, nextHit_)) Burst(*effect, position, target);
  if (final)
    if (lb::ParticleSystem* effect = Next(breakEffects, nextBreak_)) Burst(*effect, position, target);
  if (auto* shake = GetComponent<CameraShake>()) {
    const bool castle = dynamic_cast<const DestructibleCastle*>(&target) != nullptr;
    shake->Kick(!final ? hitShake : castle ? castleShake : breakShake);
  }
}

}  // namespace lb::game
