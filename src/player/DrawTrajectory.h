#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/effects/LineRenderer.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lb::game {

// Draws where a ball launched by one physics step of a force would fly, cut where the path first
// meets the ground, and lays a marker where the ball itself would first touch the ground or a
// target (a wall, a guard): the line follows the ball's centre, the marker its surface.
class DrawTrajectory : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "DrawTrajectory"; }
  std::string_view typeName() const override { return TypeName(); }

  void Awake() override;

  // Points at equal time steps along the path of a body of `mass` given `forceVector` for one
  // physics step at `startingPoint`. A path without a finite time step (no vertical gravity, no
  // mass) is the starting point alone.
  void UpdateTrajectory(lb::Vec3 forceVector, float mass, lb::Vec3 startingPoint);
  // Hides the marker too.
  void HideLine();

  const std::vector<lb::Vec3>& LinePoints() const { return linePoints; }
  // From an update until HideLine.
  bool Shown() const { return shown; }
  // Where the ball would first touch the ground or a target along the current line; none when
  // it meets nothing there, or with no line shown.
  std::optional<lb::Vec3> LandingPoint() const { return landingPoint; }
  // Radius of the balls fired, m; the cannon sets it from its balls.
  void set_ballRadius(float radius) { ballRadius = radius > 0.0f ? radius : 0.0f; }

  lb::Ref<lb::LineRenderer> lineRenderer;  // level data; drawn in world space
  int lineSegmentCount = 20;               // points of a full line, the start included
  lb::Ref<lb::Transform> landingMarker;    // level data: laid flat on what the ball would touch; none: no marker

 private:
  std::vector<lb::Vec3> linePoints;  // reused by every update
  int groundMask = 0;                // the only layer that cuts the line
  int landingMask = 0;               // what the marker may lie on
  float ballRadius = 1.0f;           // m: the shipped balls, radius 0.5 at scale 2
  std::optional<lb::Vec3> landingPoint;
  bool shown = false;

  // Sweeps the ball along the line and, past its end, on along the same flight (`at` gives the
  // point of step i) until it touches something or the steps run out.
  template <class PointAt>
  void PlaceMarker(PointAt at);
  void ShowMarker(bool visible);
};

}  // namespace lb::game
