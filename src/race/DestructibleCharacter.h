#pragma once

#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/scene/Ref.h"
#include "race/Destructible.h"

namespace lb {
class Collider;
class Material;
}  // namespace lb

namespace lb::game {

// A guard: each hit before the last makes it flinch and turns it redder; the final hit kills it,
// and it shrinks away and leaves the level two seconds later.
class DestructibleCharacter : public Destructible {
 public:
  std::string_view typeName() const override { return "DestructibleCharacter"; }

  static constexpr std::string_view kHitReactionState = "Hit Reaction";
  static constexpr double kVanishDelaySeconds = 1.5;
  static constexpr double kVanishSeconds = 0.5;

  lb::Material* CharacterMaterial() const { return material.get(); }

 protected:
  void OnCreated() override;
  void Destruct(lb::Vec3 position, float radius) override;
  void DestructAll(lb::Vec3 position, float radius) override;

 private:
  lb::Ref<lb::Material> material;  // this character's own copy: its colour changes stay here
  lb::Ref<lb::Animator> animator;
  lb::Ref<lb::Collider> collider;
  int death_Hash = lb::Animator::StringToHash("Death");  // trigger
  int hit_Hash = lb::Animator::StringToHash("Hit");      // trigger
};

}  // namespace lb::game
