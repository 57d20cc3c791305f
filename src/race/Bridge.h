#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vec3.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"
#include "race/Pass.h"
#include "race/State.h"

namespace lb::game {

// Which bounds measure a bridge.
enum class BoundsType { Mesh = 0, Collider = 1 };

// A walkable span guarded by every destructible standing in a box around it. Its surface stays
// locked until the last guard falls.
class Bridge : public Pass, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "Bridge"; }
  std::string_view typeName() const override { return TypeName(); }

  // Level data.
  lb::Vec3 bridgeSize{};    // added to the measured size
  lb::Vec3 bridgeOffset{};  // from the bridge's position to the box's centre
  BoundsType boundsType = BoundsType::Mesh;

  // Runtime state, found or counted as the level plays; never level data.
  std::vector<lb::Ref<Destructible>> destructibles;  // the guards, found when created
  int destroyedCount = 0;
  lb::Ref<State> state;  // found or added when created
  lb::CompositeDisposable disposables;

  void Awake() override;
  void OnDestroy() override;
  void OnDrawDebug() override;

  // The guards not yet destroyed, in guard order.
  std::vector<lb::Ref<Destructible>> GetSolidDestructibles() const override;
  Destructible* FirstSolidDestructible() const override;
  // On the span's top, a metre back from the end that lies onward along its longer side.
  lb::Vec3 ArrivalPoint(lb::Vec3 onward) const override;
  // The box searched for guards; none (logged) when the bridge cannot be measured.
  std::optional<lb::Bounds> DetectionBox(bool reportProblems = true) const;

 private:
  std::optional<lb::Vec3> MeasuredSize(bool reportProblems) const;
  void OnGuardDestroyed(const Destructible* destroyed);

  std::vector<bool> counted;  // per guard: a guard announced twice still counts once
};

}  // namespace lb::game
