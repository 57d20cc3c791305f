/*
 * Finds an object's screen rectangle by climbing to its root canvas and applying each
 * RectTransform on the way back down. Without a root canvas the climb ends at the full screen,
 * with scale 1.
 */
#include "platform/ui/UiLayout.h"

#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiElement.h"

namespace lb {

namespace {
Rect FullScreen() { return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The root canvas supplies its own rectangle, so its RectTransform is not applied. An object
// without a RectTransform passes its parent's rectangle on unchanged.
Rect RectThroughParents(const GameObject& object, float scale) {
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->screenRect();
  const Transform* parent = object.transform().parent();
  const Rect parentRect = parent ? RectThroughParents(parent->gameObject(), scale) : FullScreen();
  const auto* rect = object.GetComponent<RectTransform>();
  return rect ? rect->RectIn(parentRect, scale) : parentRect;
}
}  // namespace

// Each enabled canvas met on the way up replaces the one before, so the outermost wins.
Canvas* RootCanvasOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto* canvas = t->gameObject().GetComponent<Canvas>(); canvas && canvas->enabled()) root = canvas;
  return root;
}

float CanvasScaleOf(const GameObject& object) {
  const Canvas* canvas = RootCanvasOf(object);
  return canvas ? canvas->scaleFactor() : 1.0f;
}

Rect ScreenRectOf(const GameObject& object) { return RectThroughParents(object, CanvasScaleOf(object)); }

RectTransform* UiElement::rectTransform() const { return GetComponent<RectTransform>(); }
Rect UiElement::screenRect() const { return ScreenRectOf(gameObject()); }

}  // namespace lb
