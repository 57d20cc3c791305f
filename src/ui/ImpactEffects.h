#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/effects/ParticleSystem.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class CameraShake;
class Destructible;

// Sparks where a bomb hits a wall, a guard or the castle, a bigger burst where one breaks, and a
// camera shake with both. The emitters are a few particle systems of the level, reused in turn
// and moved to each hit, so a steady race makes none; they draw from their own generators,
// never from the game's random numbers. The shake comes from a CameraShake on the same object.
class ImpactEffects : public lb::Component {
 public:
  std::string_view typeName() const override { return "ImpactEffects"; }

  std::vector<lb::Ref<lb::ParticleSystem>> hitEffects;    // level data: reused round the list
  std::vector<lb::Ref<lb::ParticleSystem>> breakEffects;  // level data
  float hitShake = 0.3f;                                  // trauma added per hit, [0, 1]
  float breakShake = 0.6f;                                // per break
  float castleShake = 0.9f;                               // when the castle falls

  // Plays the effects of one hit (or break) of `target` at `position`.
  void PlayHit(const Destructible& target, lb::Vec3 position, bool final);

  void Start() override;
  void OnDestroy() override;

 private:
  // The next emitter of the list, or none when the list holds none alive.
  static lb::ParticleSystem* Next(std::vector<lb::Ref<lb::ParticleSystem>>& list, std::size_t& next);
  static void Burst(lb::ParticleSystem& effect, lb::Vec3 position, const Destructible& target);

  lb::CompositeDisposable subscriptions_;
  std::size_t nextHit_ = 0;
  std::size_t nextBreak_ = 0;
};

}  // namespace lb::game
