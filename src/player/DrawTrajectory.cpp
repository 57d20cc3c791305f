#include "player/DrawTrajectory.h"

#include <cmath>
#include <cstddef>
#include <span>

#include "platform/lifecycle/World.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scenes/LayerMask.h"

namespace lb::game {

namespace {
// How far on past a line that ends in the air the marker is looked for, in lines' lengths.
constexpr int kStepsPastTheLine = 4;
bool IsFinite(lb::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void DrawTrajectory::Awake() {
  groundMask = lb::LayerMask::GetMask({"Ground"});
  landingMask = lb::LayerMask::GetMask({"Ground", "Destructible"});
  if (lineSegmentCount <= 0) return;
  linePoints.reserve(static_cast<std::size_t>(lineSegmentCount));
  // Room for a full line in the renderer too, so a line that grows later allocates nothing.
  if (lineRenderer && lineRenderer->positionCount() < lineSegmentCount) {
    const int pointsShown = lineRenderer->positionCount();
    lineRenderer->set_positionCount(lineSegmentCount);
    lineRenderer->set_positionCount(pointsShown);
  }
}

void DrawTrajectory::UpdateTrajectory(lb::Vec3 forceVector, float mass, lb::Vec3 startingPoint) {
  const int n = lineSegmentCount;
  const float step = lb::WorldOf(*this).time().fixedDeltaTime();
  const lb::Vec3 g = lb::Physics::gravity();

  // The velocity one physics step of the force gives the body, as the cannon launches its balls.
  const lb::Vec3 v = forceVector / mass * step;
  // Negative while the muzzle points up under downward gravity: the points are then taken at
  // -t, which is the ordinary flight forwards in time.
  const float timeStep = 2.0f * ((2.0f * v.y / g.y) / static_cast<float>(n));

  const auto pointAt = [&](int i) {
    const float t = timeStep * static_cast<float>(i);
    return lb::Vec3{startingPoint.x - v.x * t, startingPoint.y - (v.y * t + (-0.5f * g.y) * t * t),
                    startingPoint.z - v.z * t};
  };
  linePoints.clear();
  linePoints.push_back(startingPoint);
  const bool flies = n > 1 && std::isfinite(timeStep) && IsFinite(v);
  if (flies) {
    for (int i = 1; i < n; ++i) {
      const lb::Vec3 candidate = pointAt(i);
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
  shown = true;
  if (flies)
    PlaceMarker(pointAt);
  else
    ShowMarker(false);
}

template <class PointAt>
void DrawTrajectory::PlaceMarker(PointAt at) {
  landingPoint.reset();
  lb::RaycastHit hit;
  const auto sweep = [&](lb::Vec3 from, lb::Vec3 to) {
    const lb::Vec3 segment = to - from;
    const float length = segment.magnitude();
    return length > 0.0f && lb::Physics::SphereCast(from, ballRadius, segment, hit, length, landingMask,
                                                    lb::QueryTriggerInteraction::Ignore);
  };
  // The ball along the line's steps: it touches before its centre reaches the ground.
  for (std::size_t i = 1; i < linePoints.size() && !landingPoint; ++i)
    if (sweep(linePoints[i - 1], linePoints[i])) landingPoint = hit.point;
  // A line that ends in the air: the flight goes on below it, and so does the search.
  const int n = static_cast<int>(linePoints.size());
  if (n == lineSegmentCount)
    for (int i = n; i < n * kStepsPastTheLine && !landingPoint; ++i)
      if (sweep(at(i - 1), at(i))) landingPoint = hit.point;
  ShowMarker(landingPoint.has_value());
  if (!landingPoint || !landingMarker) return;
  // Lifted a little off the surface, so that it does not flicker into it.
  landingMarker->SetPositionAndRotation(*landingPoint + hit.normal * 0.03f,
                                        lb::Quat::FromToRotation(lb::Vec3::up, hit.normal));
}

void DrawTrajectory::ShowMarker(bool visible) {
  if (landingMarker && landingMarker->gameObject().activeSelf() != visible)
    landingMarker->gameObject().SetActive(visible);
}

void DrawTrajectory::HideLine() {
  if (lineRenderer) lineRenderer->set_positionCount(0);
  shown = false;
  landingPoint.reset();
  ShowMarker(false);
}

}  // namespace lb::game
