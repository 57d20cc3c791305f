/*
 * Keeps the shot's path, its landing point, the cannon and the lanes beside it in view while the
 * path is shown. LateUpdate gets a centre and distance from Frame, eases the stored pair towards
 * them and has Place pose the camera. Once the path is no longer shown, the local pose recorded in
 * Awake is restored, and framing_ makes the next showing start afresh.
 */
#include "player/CannonCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "player/DrawTrajectory.h"

namespace lb::game {

namespace {
constexpr float kPortraitAspect = 9.0f / 16.0f;  // when no camera says otherwise
}  // namespace

void CannonCamera::Awake() {
  path_ = GetComponentInParent<DrawTrajectory>();
  camera_ = GetComponent<lb::VirtualCamera>();
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
}

void CannonCamera::LateUpdate() {
  // Frame, Away and Place use path_ unchecked, and Frame reads the first point, so they rely on
  // this test having passed.
  const bool shown = path_ && path_->Shown() && path_->LinePoints().size() >= 2 && path_->isActiveAndEnabled();
  if (!shown) {
    if (framing_) {
      transform().set_localPosition(restPosition_);
      transform().set_localRotation(restRotation_);
    }
    framing_ = false;
    return;
  }
  lb::Vec3 centre;
  float distance = 0.0f;
  Frame(centre, distance);
  if (!framing_) {
    // Glide from where the level put the camera: start from the centre it looks at from there.
    centre_ = transform().position() + transform().forward() * distance;
    distance_ = distance;
    framing_ = true;
  }
  const float dt = lb::WorldOf(*this).time().unscaledDeltaTime();
  // Exponential easing covers the same share of the way in a given time at any frame rate: about
  // 95% after smoothTime seconds. A smoothTime of zero or less jumps straight there.
  const float t = smoothTime > 0.0f ? 1.0f - std::exp(-3.0f * dt / smoothTime) : 1.0f;
  centre_ = centre_ + (centre - centre_) * t;
  distance_ += (distance - distance_) * t;
  Place(centre_, distance_);
}

// Works in two passes: widen grows a box whose middle becomes the centre, then fit backs the
// camera off until each point is inside the view. A point to be kept in view belongs in both
// passes.
void CannonCamera::Frame(lb::Vec3& centre, float& distance) const {
  const lb::Vec3 away = Away();
  const lb::Vec3 look = -away;
  // viewDirection must not be vertical, or this cross product is zero and gives no right axis.
  const lb::Vec3 right = lb::Vec3::Cross(lb::Vec3::up, look).normalized();
  const lb::Vec3 up = lb::Vec3::Cross(look, right);

  const auto& points = path_->LinePoints();
  lb::Vec3 low = points.front();
  lb::Vec3 high = points.front();
  auto widen = [&](lb::Vec3 p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  };
  for (const lb::Vec3& p : points) widen(p);
  if (auto landing = path_->LandingPoint()) widen(*landing);
  const lb::Vec3 base = path_->transform().position();  // the cannon itself stays in view
  widen(base);
  // The lanes beside it, level with the cannon, from its foot to as far as the path reaches.
  const lb::Vec3 across = path_->transform().right() * lanesToRight;
  const lb::Vec3 reach = path_->LandingPoint().value_or(points.back());
  const lb::Vec3 sideNear = base + across;
  const lb::Vec3 sideFar{reach.x + across.x, base.y, reach.z + across.z};
  if (lanesToRight != 0.0f) {
    widen(sideNear);
    widen(sideFar);
  }
  centre = (low + high) * 0.5f;

  const float fov = camera_ ? camera_->fieldOfView : 60.0f;
  const lb::Camera* screen = lb::Camera::main(lb::WorldOf(*this));
  const float aspect = screen ? screen->aspect() : kPortraitAspect;
  // Dividing by margin narrows the usable view and so leaves a border; values below 1 count as 1.
  const float tanV = std::tan(fov * 0.5f * lb::Mathf::Deg2Rad) / std::max(margin, 1.0f);
  const float tanH = tanV * aspect;
  distance = minDistance;
  auto fit = [&](lb::Vec3 p) {
    const lb::Vec3 d = p - centre;
    const float depth = lb::Vec3::Dot(d, look);
    // A point lies distance + depth in front of the camera, so its sideways offset fits once
    // distance reaches offset / tan - depth. An offset of 3 with tanH 0.5 and depth -2 needs 6 + 2
    // = 8.
    distance = std::max(
        {distance, std::abs(lb::Vec3::Dot(d, right)) / tanH - depth, std::abs(lb::Vec3::Dot(d, up)) / tanV - depth});
  };
  for (const lb::Vec3& p : points) fit(p);
  if (auto landing = path_->LandingPoint()) fit(*landing);
  fit(base);
  if (lanesToRight != 0.0f) {
    fit(sideNear);
    fit(sideFar);
  }
}

lb::Vec3 CannonCamera::Away() const {
  const lb::Transform& cannon = path_->transform();
  // The sideways and forward parts turn with the cannon, but the height part follows the world's
  // up axis even if the cannon is tilted.
  return (cannon.right() * viewDirection.x + lb::Vec3::up * viewDirection.y + cannon.forward() * viewDirection.z)
      .normalized();
}

void CannonCamera::Place(lb::Vec3 centre, float distance) {
  const lb::Vec3 away = Away();
  transform().SetPositionAndRotation(centre + away * distance, lb::Quat::LookRotation(-away, lb::Vec3::up));
}

}  // namespace lb::game
