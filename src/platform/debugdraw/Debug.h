#pragma once

#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace lb {

// Debug shapes and labels for the current world, drawn by the window host's renderer while the
// debug overlay is shown (F1). Durations are unscaled seconds; 0 shows a shape for one frame.
// Calling these never affects play, with or without a window.
class Debug {
 public:
  static void DrawLine(Vec3 from, Vec3 to, Rgba color = Rgba::white, float duration = 0);
  // From origin along direction; the direction's length is the ray's length.
  static void DrawRay(Vec3 origin, Vec3 direction, Rgba color = Rgba::white, float duration = 0);
  static void DrawWireBox(Vec3 center, Vec3 size, Rgba color = Rgba::white, float duration = 0,
                          Quat rotation = Quat::identity);
  static void DrawBox(Vec3 center, Vec3 size, Rgba color = Rgba::white, float duration = 0,
                      Quat rotation = Quat::identity);
  static void DrawWireSphere(Vec3 center, float radius, Rgba color = Rgba::white, float duration = 0);
  static void DrawSphere(Vec3 center, float radius, Rgba color = Rgba::white, float duration = 0);

  // Text centred on a world point as the main camera sees it, moved by offset pixels (y up);
  // not drawn when the point is behind the camera. Size in pixels, at least 12.
  static void DrawLabel(Vec3 worldPoint, std::string_view text, Rgba color = Rgba::white, float size = 12,
                        Vec2 offset = {}, float duration = 0);
  // Text centred on a screen point, pixels from the bottom-left corner.
  static void DrawScreenLabel(Vec2 screenPoint, std::string_view text, Rgba color = Rgba::white, float size = 12,
                              float duration = 0);

  // Whether the debug overlay is shown, for code that prepares its drawing.
  static bool isOverlayVisible();
  // The window host's debug key.
  static void SetOverlayVisible(bool visible);
};

}  // namespace lb
