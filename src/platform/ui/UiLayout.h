#pragma once

#include "platform/ui/Rect.h"

namespace lb {

class Canvas;
class GameObject;

// The outermost enabled canvas on the object or above it, or none.
Canvas* RootCanvasOf(const GameObject& object);
// Screen pixels per canvas unit for the object: its root canvas's scale, 1 without a canvas.
float CanvasScaleOf(const GameObject& object);
// The object's rectangle on the screen in pixels, origin bottom-left, through its parents.
Rect ScreenRectOf(const GameObject& object);

}  // namespace lb
