#pragma once

#include <vector>

#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/ui/Rect.h"

namespace lb {

class Text;

// One thing the renderer draws, in screen pixels (origin bottom-left); items come back to front.
struct UiDrawItem {
  enum class Kind {
    Rect,    // filled rectangle in `color`
    Text,    // text->runs() in `rect`; run colours multiplied by `color`, run sizes by `scale`
    Circle,  // filled disc inscribed in `rect` (the joystick)
  };
  Kind kind = Kind::Rect;
  Rect rect;
  Rect clip;                   // nothing outside it is drawn
  Rgba color = Rgba::white;    // canvas-group alpha already applied
  const Text* text = nullptr;  // valid until the scene changes
  float scale = 1;             // screen pixels per canvas unit
  float cornerRadius = 0;      // pixels (Rect)
  // Shadow and outline in pixels, canvas-group alpha already applied; clear colours draw nothing.
  Rgba outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
  Rgba shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{};  // y up
};

}  // namespace lb
