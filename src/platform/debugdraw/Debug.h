#pragma once

#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace lb {

class World;

// Debug shapes and labels for a world, drawn by the window host's renderer while the
// debug overlay is shown (F1). Durations are unscaled seconds; 0 shows a shape for one frame.
// Calling these never affects play, with or without a window.
class Debug {
 public:
  static void DrawLine(World& world, Vec3 from, Vec3 to, Rgba color = Rgba::white, float duration = 0);
  // From origin along direction; the direction's length is the ray's length.
  static void DrawRay(World& world, Vec3 origin, Vec3 direction, Rgba color = Rgba::white, float duration = 0);
  static void DrawWireBox(World& world, Vec3 center, Vec3 size, Rgba color = Rgba::white, float duration = 0,
                          Quat rotation = Quat::identity);
  static void DrawBox(World& world, Vec3 center, Vec3 size, Rgba color = Rgba::white, float duration = 0,
                      Quat rotation = Quat::identity);
  static void DrawWireSphere(World& world, Vec3 center, float radius, Rgba color = Rgba::white, float duration = 0);
  static void DrawSphere(World& world, Vec3 center, float radius, Rgba color = Rgba::white, float duration = 0);

  // Text centred on a world point as the main camera sees it, moved by offset pixels (y up);
  // not drawn when the point is behind the camera. Size in pixels, at least 12.
  static void DrawLabel(World& world, Vec3 worldPoint, std::string_view text, Rgba color = Rgba::white, float size = 12,
                        Vec2 offset = {}, float duration = 0);
  // Text centred on a screen point, pixels from the bottom-left corner.
  static void DrawScreenLabel(World& world, Vec2 screenPoint, std::string_view text, Rgba color = Rgba::white,
                              float size = 12, float duration = 0);

  // Whether the debug overlay is shown, for code that prepares its drawing.
  static bool isOverlayVisible(World& world);
  // The window host's debug key.
  static void SetOverlayVisible(World& world, bool visible);
};

}  // namespace lb
