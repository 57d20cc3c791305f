#pragma once

#include <optional>
#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"

namespace lb {
class ParticleSystem;
class SphereCollider;
}  // namespace lb

namespace lb::game {

// A fired cannonball. On its first contact with a destructible of a matching colour it explodes
// and hands the contact point and its radius to that destructible; a flight that finds nothing
// to destroy ends five seconds of real time after its first contact. Every flight ends in one
// deactivation, by which the cannon takes the copy back.
class Bomb : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "Bomb"; }
  std::string_view typeName() const override { return TypeName(); }

  static constexpr double kAutoDestroySeconds = 5.0;  // real time from the first contact
  static constexpr double kShrinkSeconds = 0.1;

  bool Exploded() const { return exploded; }
  bool AutoDestroyArmed() const { return autoDestroyTween.has_value(); }
  lb::ParticleSystem* ExplosionParticle() const { return explosionParticle.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionEnter(const lb::Collision& collision) override;

 private:
  void Explode();
  void ShrinkAndDeactivate();

  lb::Ref<lb::SphereCollider> sphereCollider;  // its radius setting is the explosion radius
  bool exploded = false;                       // in the current flight
  lb::Ref<lb::ParticleSystem> explosionParticle;
  lb::Vec3 initialScale = lb::Vec3::one;
  std::optional<lb::Tween> autoDestroyTween;  // armed once per flight, at its first contact
};

}  // namespace lb::game
