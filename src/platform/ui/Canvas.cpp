/*
 * Derives the canvas scale from the screen size and registers the canvas with the world's UiSystem
 * while it is enabled. The scale is worked out afresh on each call, so it follows a resized
 * screen.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Screen.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace lb {

float Canvas::scaleFactor() const {
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // Negated comparisons also refuse NaN, before the divisions and logarithms below.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
  if (scaleMode == ScaleMode::Expand)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blend in log space, so that a screen twice as wide and half as high keeps scale 1 at 0.5.
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  // A 1440x1280 screen with a 720x1280 reference has logs 1 and 0; a blend of 0.5 gives 2^0.5,
  // about 1.41.
  return std::exp2(Mathf::Lerp(byWidth, byHeight, matchWidthOrHeight));
}

Rect Canvas::screenRect() const {
  return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas does not find itself.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (const auto* canvas = t->gameObject().GetComponent<Canvas>(); canvas && canvas->enabled()) return false;
  return true;
}

void Canvas::OnEnable() { WorldOf(*this).Service<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() {
  if (auto* ui = WorldOf(*this).FindService<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace lb
