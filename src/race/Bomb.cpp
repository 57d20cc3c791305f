/*
 * Turns a cannonball's contacts into damage. A contact with a Destructible that passes the colour
 * check sets off the explosion, passes the hit on and starts the shrink that ends in deactivation.
 * The first contact of a flight also arms a timer, matched or not, which leads to the same shrink.
 * OnDisable then puts back scale, flag and timer, so the same copy can fly again.
 */
#include "race/Bomb.h"

#include "platform/effects/ParticleSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"
#include "race/ColorRegistryContainer.h"
#include "race/Destructible.h"

namespace lb::game {

void Bomb::Awake() {
  sphereCollider = GetComponent<lb::SphereCollider>();
  if (!sphereCollider) lb::Log::Error(*this, "no SphereCollider; its explosions have radius 0");
  explosionParticle = GetComponentInChildren<lb::ParticleSystem>(true);
  initialScale = transform().localScale();
}

void Bomb::OnEnable() {
  if (autoDestroyTween) autoDestroyTween->Kill();
}

void Bomb::OnCollisionEnter(const lb::Collision& collision) {
  lb::GameObject* hit = collision.gameObject.get();
  if (!hit) return;
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  if (!exploded && colours && colours->IsMatch(gameObject(), *hit)) {
    // Only the object hit itself counts, not its parents or children.
    if (Destructible* destructible = hit->GetComponent<Destructible>()) {
      const lb::Vec3 point = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
      const float radius = sphereCollider ? sphereCollider->radius() : 0.0f;
      // Sets the exploded flag before the hit is passed on, so another contact in the same flight
      // fails the check above and one ball costs a destructible one hit.
      Explode();
      destructible->DestructRadius(point, radius);
    }
  }
  // Later contacts find the optional filled and so do not extend the flight. After an explosion
  // the timer is armed as well, but the deactivation that follows the 0.1 s shrink kills it in
  // OnDisable.
  if (!autoDestroyTween)
    autoDestroyTween = lb::Tweens(lb::WorldOf(*this))
                           .DelayedCall(
                               kAutoDestroySeconds, [this] { ShrinkAndDeactivate(); }, lb::TweenTime::Unscaled)
                           .SetTarget(*this);
}

void Bomb::Explode() {
  if (exploded) return;
  if (lb::ParticleSystem* particle = explosionParticle.get()) {
    // Left behind as a free object, so it plays where the bomb burst.
    lb::Transform& effect = particle->transform();
    effect.SetParent(nullptr, true);
    // After the first explosion the effect is no longer a child of the ball, so it must be brought
    // to the ball each time.
    effect.set_position(transform().position());
    particle->Stop(lb::ParticleSystemStopBehavior::StopEmittingAndClear);
    particle->Play();
  }
  exploded = true;
  ShrinkAndDeactivate();
}

void Bomb::ShrinkAndDeactivate() {
  lb::Tweens(lb::WorldOf(*this)).Scale(transform(), lb::Vec3::zero, kShrinkSeconds).OnComplete([this] {
    gameObject().SetActive(false);
  });
}

void Bomb::OnDisable() {
  exploded = false;
  // A shrink still running would otherwise shrink and deactivate the copy's next flight.
  lb::Tweens(lb::WorldOf(*this)).Kill(transform());
  transform().set_localScale(initialScale);
  // Killing is not enough: a filled optional would keep the next flight from arming its own timer.
  if (autoDestroyTween) autoDestroyTween->Kill();
  autoDestroyTween.reset();
}

}  // namespace lb::game
