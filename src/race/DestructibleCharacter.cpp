/*
 * Shows hits on a character through its material colour and animator triggers. The base class
 * counts the hits and calls Destruct or DestructAll; a missing renderer, animator or collider is
 * logged at creation, and its part of the reaction is then skipped. After the final hit the object
 * stays in the scene through the delay and the shrink, although Destroyed() is already true.
 */
#include "race/DestructibleCharacter.h"

#include "platform/effects/Renderer.h"
#include "platform/log/Log.h"
#include "platform/math/Rgba.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"

namespace lb::game {

void DestructibleCharacter::OnCreated() {
  Destructible::OnCreated();
  if (lb::Renderer* renderer = GetComponentInChildren<lb::Renderer>(true))
    material = &renderer->material();
  else
    lb::Log::Error(*this, "no renderer to colour");
  animator = GetComponentInChildren<lb::Animator>(true);
  if (!animator) lb::Log::Error(*this, "no animator");
  collider = GetComponent<lb::Collider>();
  if (!collider) lb::Log::Error(*this, "no collider of its own for bombs to hit");
}

void DestructibleCharacter::Destruct(lb::Vec3 /*position*/, float /*radius*/) {
  // The base has already counted this hit: the third of ten gives 0.3 and the ninth 0.9, so full
  // red is left to the final hit.
  const float damage = static_cast<float>(count) / static_cast<float>(amountCanonballsToDestroyThisObject);
  if (lb::Material* own = material.get()) own->color = lb::Rgba::Lerp(lb::Rgba::white, lb::Rgba::red, damage);
  // A hit during the reaction does not restart it.
  if (lb::Animator* playing = animator.get();
      playing && !playing->GetCurrentAnimatorStateInfo(0).IsName(kHitReactionState))
    playing->SetTrigger(hit_Hash);
}

void DestructibleCharacter::DestructAll(lb::Vec3 /*position*/, float /*radius*/) {
  if (lb::Material* own = material.get()) own->color = lb::Rgba::red;
  if (lb::Animator* playing = animator.get()) playing->SetTrigger(death_Hash);
  // The body remains for another two seconds, and without this it would go on stopping balls while
  // it dies.
  if (lb::Collider* own = collider.get()) own->set_enabled(false);
  lb::Tweens(lb::WorldOf(*this))
      .Scale(transform(), lb::Vec3::zero, kVanishSeconds)
      .SetDelay(kVanishDelaySeconds)
      .SetEase(lb::Ease::InQuad)
      .OnComplete([this] { lb::Destroy(gameObject()); });
}

}  // namespace lb::game
