#include "player/DrawTrajectory.h"

#include <cmath>
#include <cstddef>
#include <span>

#include "platform/lifecycle/World.h"
#include "platform/physics/Physics.h"
#include "platform/scenes/LayerMask.h"

namespace {
bool IsFinite(lb::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void DrawTrajectory::Awake() {
  groundMask = lb::LayerMask::GetMask({"Ground"});
  if (lineSegmentCount <= 0) return;
  linePoints.reserve(static_cast<std::size_t>(lineSegmentCount));
  // Room for a full line in the renderer too, so a line that grows later allocates nothing.
  if (lineRenderer && lineRenderer->positionCount() < lineSegmentCount) {
    const int shown = lineRenderer->positionCount();
    lineRenderer->set_positionCount(lineSegmentCount);
    lineRenderer->set_positionCount(shown);
  }
}

void DrawTrajectory::UpdateTrajectory(lb::Vec3 forceVector, float mass, lb::Vec3 startingPoint) {
  const int n = lineSegmentCount;
  const float step = lb::World::Current().time().fixedDeltaTime();
  const lb::Vec3 g = lb::Physics::gravity();

  // The velocity one physics step of the force gives the body, as the cannon launches its balls.
  const lb::Vec3 v = forceVector / mass * step;
  // Negative while the muzzle points up under downward gravity: the points are then taken at
  // -t, which is the ordinary flight forwards in time.
  const float timeStep = 2.0f * ((2.0f * v.y / g.y) / static_cast<float>(n));

  linePoints.clear();
  linePoints.push_back(startingPoint);
  if (n > 1 && std::isfinite(timeStep) && IsFinite(v)) {
    for (int i = 1; i < n; ++i) {
      const float t = timeStep * static_cast<float>(i);
      const lb::Vec3 candidate{startingPoint.x - v.x * t, startingPoint.y - (v.y * t + (-0.5f * g.y) * t * t),
                               startingPoint.z - v.z * t};
      const lb::Vec3 last = linePoints.back();
      const lb::Vec3 segment = candidate - last;
      lb::RaycastHit hit;
      if (lb::Physics::Raycast(last, segment, hit, segment.magnitude(), groundMask)) {
        linePoints.push_back(hit.point);
        break;
      }
      linePoints.push_back(candidate);
    }
  }

  if (lineRenderer) lineRenderer->SetPositions(std::span<const lb::Vec3>(linePoints));
}

void DrawTrajectory::HideLine() {
  if (lineRenderer) lineRenderer->set_positionCount(0);
}
