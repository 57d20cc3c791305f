/*
 * Keeps collider components in step with the physics scene and works out their shapes in world
 * space. Enabling corrects the fields and adds the collider to the scene, setters pass through
 * ShapeChanged to have it rebuilt, and disabling or destroying takes it out. Each subclass turns
 * its fields and the object's scale into a ShapeSpec, which worldShape places for bounds and
 * ClosestPoint.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace lb {
namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

Collider::~Collider() {
  if (record_ && scene_) scene_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  // Level data bypasses the setters, so the fields are corrected before the scene gets to see
  // them.
  CorrectFields();
  WorldOf(*this).Service<PhysicsWorld>().scene().AddCollider(*this);
}

float Collider::Corrected(float value, const char* field) const {
  // NaN fails the comparison and infinity fails isfinite, so -1, NaN and infinity all come out as
  // 0.
  if (value >= 0.0f && std::isfinite(value)) return value;
  Log::Error(*this, "{} is {}; it must be a number of at least 0, so 0 is used", field, value);
  return 0.0f;
}

void Collider::OnDisable() {
  if (scene_) scene_->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  // Without a record there is nothing to rebuild: a setter on a disabled collider just stores its
  // value.
  if (record_ && scene_) scene_->RebuildCollider(*this);
}

void Collider::set_isTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::set_center(Vec3 value) {
  center_ = value;
  ShapeChanged();
}

detail::WorldShape Collider::worldShape() const {
  const Transform& t = transform();
  return detail::WorldShape{ScaledSpec(t.lossyScale()), t.TransformPoint(center_), t.rotation()};
}

Bounds Collider::bounds() const {
  if (!record_) return Bounds{};
  return detail::WorldBounds(worldShape());
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!record_ || !scene_) return nullptr;
  // Resolving pending work may change record_, so it is tested again below instead of relying on
  // the check above.
  scene_->ResolvePending();
  return record_ && record_->body ? record_->body->rigidbody : nullptr;
}

// Unlike bounds, this needs no record and answers from the transform even while the collider is
// disabled.
Vec3 Collider::ClosestPoint(Vec3 position) const { return detail::ClosestPoint(worldShape(), position); }

// --- shapes ------------------------------------------------------------------------------------

void BoxCollider::set_size(Vec3 value) {
  size_ = value;
  CorrectFields();
  ShapeChanged();
}

void BoxCollider::CorrectFields() {
  size_ = {Corrected(size_.x, "size.x"), Corrected(size_.y, "size.y"), Corrected(size_.z, "size.z")};
}

detail::ShapeSpec BoxCollider::ScaledSpec(Vec3 lossyScale) const {
  detail::ShapeSpec desc;
  desc.kind = detail::ShapeKind::Box;
  // A mirrored object has a negative scale, hence Abs: size 2 at scale -3 gives a half extent of
  // 3.
  desc.halfExtents = Abs(Vec3::Scale(size_, lossyScale)) * 0.5f;
  return desc;
}

void SphereCollider::set_radius(float value) {
  radius_ = Corrected(value, "radius");
  ShapeChanged();
}

void SphereCollider::CorrectFields() { radius_ = Corrected(radius_, "radius"); }

detail::ShapeSpec SphereCollider::ScaledSpec(Vec3 lossyScale) const {
  const Vec3 s = Abs(lossyScale);
  detail::ShapeSpec desc;
  desc.kind = detail::ShapeKind::Sphere;
  // A sphere stays round under uneven scale: radius 0.5 at scale (1, 2, -4) becomes 2.
  desc.radius = radius_ * std::max({s.x, s.y, s.z});
  return desc;
}

void CapsuleCollider::set_radius(float value) {
  radius_ = Corrected(value, "radius");
  ShapeChanged();
}

void CapsuleCollider::set_height(float value) {
  height_ = Corrected(value, "height");
  ShapeChanged();
}

void CapsuleCollider::CorrectFields() {
  radius_ = Corrected(radius_, "radius");
  height_ = Corrected(height_, "height");
  if (direction_ < 0 || direction_ > 2) {
    Log::Error("direction of CapsuleCollider on \"{}\" is {}; it must be 0, 1 or 2 (x, y, z), so 1 is used",
               gameObject().name(), direction_);
    direction_ = 1;
  }
}

void CapsuleCollider::set_direction(int value) {
  // A bad value leaves the direction as it was and causes no rebuild, while CorrectFields falls
  // back to 1.
  if (value < 0 || value > 2) {
    Log::Error("direction of CapsuleCollider on \"{}\" must be 0, 1 or 2 (x, y, z), not {}; left at {}",
               gameObject().name(), value, direction_);
    return;
  }
  direction_ = value;
  ShapeChanged();
}

detail::ShapeSpec CapsuleCollider::ScaledSpec(Vec3 lossyScale) const {
  const Vec3 s = Abs(lossyScale);
  const float axial = direction_ == 0 ? s.x : (direction_ == 2 ? s.z : s.y);
  const float across =
      direction_ == 0 ? std::max(s.y, s.z) : (direction_ == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
  detail::ShapeSpec desc;
  desc.kind = detail::ShapeKind::Capsule;
  desc.axis = direction_;
  desc.radius = radius_ * across;
  // Half the straight part, without the caps: height 2, radius 0.5 and scale (1, 3, 1) along y
  // give 3 - 0.5 = 2.5. Height 1 with radius 1 would give -0.5, so it is held at 0 and a ball
  // remains.
  desc.halfHeight = std::max(0.0f, height_ * axial * 0.5f - desc.radius);
  return desc;
}

}  // namespace lb
