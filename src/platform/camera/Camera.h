#pragma once

#include <string_view>

#include "platform/camera/Ray.h"
#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb {

class World;

class CameraSystem;

// A perspective view along the object's forward (z) axis. Screen points are in pixels from the
// bottom-left corner with z the distance in front of the camera; without a size given, the
// screen is Screen::width() x Screen::height(). The views are framed for a portrait phone: a
// wider screen keeps the vertical view and sees more at the sides, a narrower one keeps the
// design's horizontal view and sees more above and below, so the track stays in view either way.
class Camera final : public Component {
 public:
  std::string_view typeName() const override { return "Camera"; }
  ~Camera() override;

  // The enabled camera on an object named "Main Camera", else the first enabled camera; none
  // when no camera is enabled.
  static Camera* main(World& world);

  // Width over height the views are framed for: the portrait phone the interface is laid out on.
  static constexpr float kDesignAspect = 720.0f / 1280.0f;

  float fieldOfView = 60.0f;   // vertical, degrees, on a screen of kDesignAspect or wider
  float nearClipPlane = 0.3f;  // world units
  float farClipPlane = 1000.0f;
  Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // World units the drawn view is moved by (a camera shake); what the game reads of the camera,
  // its transform and screen points, stays unshaken.
  Vec3 shakeOffset{};

  static Vec2 screenSize();
  float aspect() const { return aspect(screenSize()); }

  Vec3 WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, screenSize()); }
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
  Vec3 ScreenToWorldPoint(Vec3 point) const { return ScreenToWorldPoint(point, screenSize()); }
  Vec3 ScreenToWorldPoint(Vec3 point, Vec2 screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(Vec2 point) const { return ScreenPointToRay(point, screenSize()); }
  Ray ScreenPointToRay(Vec2 point, Vec2 screen) const;

  // World to view space (x right, y up, z forward), ignoring the object's scale.
  Mat4 worldToCameraMatrix() const;
  // View space to clip space with depth -1 at the near plane and 1 at the far plane.
  Mat4 projectionMatrix(float aspectRatio) const;
  // The vertical field of view a screen of this shape shows, in degrees.
  float verticalFieldOfView(float aspectRatio) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  static float aspect(Vec2 screen) { return screen.y > 0.0f ? screen.x / screen.y : 1.0f; }
  // Tangent of half the vertical view on a screen of this shape.
  float tanHalfVertical(float aspectRatio) const;
  CameraSystem* system_ = nullptr;  // where it is registered while enabled; outlives it
};

}  // namespace lb
