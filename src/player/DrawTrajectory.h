#pragma once

#include <string_view>
#include <vector>

#include "platform/effects/LineRenderer.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// Draws where a ball launched by one physics step of a force would fly, cut where the path first
// meets the ground.
class DrawTrajectory : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "DrawTrajectory"; }
  std::string_view typeName() const override { return TypeName(); }

  void Awake() override;

  // Points at equal time steps along the path of a body of `mass` given `forceVector` for one
  // physics step at `startingPoint`. A path without a finite time step (no vertical gravity, no
  // mass) is the starting point alone.
  void UpdateTrajectory(lb::Vec3 forceVector, float mass, lb::Vec3 startingPoint);
  void HideLine();

  const std::vector<lb::Vec3>& LinePoints() const { return linePoints; }

  lb::Ref<lb::LineRenderer> lineRenderer;  // level data; drawn in world space
  int lineSegmentCount = 20;               // points of a full line, the start included

 private:
  std::vector<lb::Vec3> linePoints;  // reused by every update
  int groundMask = 0;                // the only layer that cuts the line
};
