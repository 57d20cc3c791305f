/*
 * Converts between world, view and screen space and builds the matrices for the same view. The
 * point conversions and the projection all take their vertical extent from tanHalfVertical, so
 * they agree at every aspect ratio. Enabling registers the camera with the world's CameraSystem;
 * disabling or destruction removes it.
 */
#include "platform/camera/Camera.h"

#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/input/Screen.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

namespace lb {

namespace {

// Keeps points on the camera's own plane from dividing by zero.
float AwayFromZero(float depth) {
  constexpr float kSmallest = 1e-6f;
  return std::abs(depth) < kSmallest ? (depth < 0.0f ? -kSmallest : kSmallest) : depth;
}

}  // namespace

Camera::~Camera() {
  // system_ is null after OnDisable, so a camera already removed is not removed again.
  if (system_) system_->Remove(*this);
}

Camera* Camera::main(World& world) { return world.Service<CameraSystem>().main(); }

Vec2 Camera::screenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  const Vec3 view = Quat::Inverse(transform().rotation()) * (world - transform().position());
  const float tanHalf = tanHalfVertical(aspect(screen));
  const float depth = AwayFromZero(view.z);
  const float ndcX = view.x / (depth * tanHalf * aspect(screen));
  const float ndcY = view.y / (depth * tanHalf);
  // Maps -1..1 to pixels: ndcX 0.5 on an 800-wide screen gives 0.75 * 800 = 600. The z stays the
  // unadjusted view depth, negative behind the camera.
  return {(ndcX * 0.5f + 0.5f) * screen.x, (ndcY * 0.5f + 0.5f) * screen.y, view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 point, Vec2 screen) const {
  const float tanHalf = tanHalfVertical(aspect(screen));
  // Undoes the pixel mapping: 600 of 800 gives 0.5. A screen without width counts as its centre.
  const float ndcX = screen.x > 0.0f ? point.x / screen.x * 2.0f - 1.0f : 0.0f;
  const float ndcY = screen.y > 0.0f ? point.y / screen.y * 2.0f - 1.0f : 0.0f;
  const Vec3 view{ndcX * point.z * tanHalf * aspect(screen), ndcY * point.z * tanHalf, point.z};
  return transform().position() + transform().rotation() * view;
}

Ray Camera::ScreenPointToRay(Vec2 point, Vec2 screen) const {
  const Vec3 onNear = ScreenToWorldPoint({point.x, point.y, nearClipPlane}, screen);
  return {onNear, (onNear - transform().position()).normalized()};
}

Mat4 Camera::worldToCameraMatrix() const {
  // Unit scale keeps the object's own scale out of the view.
  return Mat4::TRS(transform().position(), transform().rotation(), Vec3::one).inverse();
}

// Half the view height at depth 1. At half of kDesignAspect the result doubles, so its product
// with the aspect, the horizontal extent, is unchanged.
float Camera::tanHalfVertical(float aspectRatio) const {
  const float design = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // Narrower than the design: grow the vertical view so that the horizontal one stays.
  return aspectRatio > 0.0f && aspectRatio < kDesignAspect ? design * kDesignAspect / aspectRatio : design;
}

float Camera::verticalFieldOfView(float aspectRatio) const {
  // Widening scales the tangent, not the angle, so the angle is recovered through atan.
  return 2.0f * std::atan(tanHalfVertical(aspectRatio)) * Mathf::Rad2Deg;
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
  const float f = 1.0f / tanHalfVertical(aspectRatio);
  const float n = nearClipPlane;
  const float r = farClipPlane;
  Mat4 m;
  m.m.fill(0.0f);
  m(0, 0) = f / (aspectRatio > 0.0f ? aspectRatio : 1.0f);
  m(1, 1) = f;
  // With the next entry, this takes depth n to -n and depth r to r; dividing by w gives -1 and 1.
  m(2, 2) = (r + n) / (r - n);
  m(2, 3) = -2.0f * r * n / (r - n);
  m(3, 2) = 1.0f;  // w is the depth in front of the camera
  return m;
}

void Camera::OnEnable() {
  system_ = &WorldOf(*this).Service<CameraSystem>();
  system_->Add(*this);
}

void Camera::OnDisable() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

}  // namespace lb
