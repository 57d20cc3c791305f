#pragma once

#include <string_view>
#include <vector>

#include "platform/effects/ParticleSystem.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "race/Pass.h"

namespace lb::game {

// A gate closed by one wall. Once the wall falls it sends every racer of its colour that touches
// it to the teleport point.
class Portal : public Pass {
 public:
  static constexpr std::string_view TypeName() { return "Portal"; }
  std::string_view typeName() const override { return TypeName(); }

  lb::Ref<lb::Transform> teleportPoint;  // level data
  lb::Ref<lb::ParticleSystem> particle;  // shown on opening; found when created
  lb::Ref<Destructible> wall;            // found when created
  lb::CompositeDisposable disposables;

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(lb::Collider& other) override;

  // The wall, destroyed or not (empty for a portal without one).
  std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const override { return Destructibles(); }
  Destructible* FirstSolidDestructible() const override {
    return Destructibles().empty() ? nullptr : Destructibles().front().get();
  }
  // The teleport point; the portal itself without one.
  lb::Vec3 ArrivalPoint(lb::Vec3 onward) const override;

 private:
  void Open();
};

}  // namespace lb::game
