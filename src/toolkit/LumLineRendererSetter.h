#pragma once

#include <string_view>

#include "platform/effects/LineRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lb::game {

// Keeps the line renderer of its object drawn from one transform to another; hides the line
// while either end is missing.
class LumLineRendererSetter : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "LumLineRendererSetter"; }
  std::string_view typeName() const override { return TypeName(); }

  lb::Ref<lb::Transform> startPoint;   // level data
  lb::Ref<lb::Transform> targetPoint;  // level data

  // Shows the line again, now towards target.
  void SetTarget(lb::Transform* target);
  bool IsTargetNulled() const { return isTargetNulled; }

  void Start() override;
  void Update() override;

 private:
  bool isTargetNulled = false;  // the line was hidden for a missing end
  lb::Ref<lb::LineRenderer> lineRenderer;
};

}  // namespace lb::game
