#pragma once

#include <string_view>

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace lb {

// Where a user-interface object sits inside its parent's rectangle. Offsets and sizes are in
// canvas units (the canvas's reference pixels); anchors and pivot are shares of the parent.
// An object without one covers its parent's rectangle.
class RectTransform final : public Component {
 public:
  std::string_view typeName() const override { return "RectTransform"; }

  Vec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, share of the parent's size
  Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor; equal anchors give a fixed size
  Vec2 pivot{0.5f, 0.5f};      // the point that anchoredPosition places, share of own size
  Vec2 anchoredPosition{};     // canvas units from the anchors' reference point to the pivot
  Vec2 sizeDelta{100, 100};    // canvas units added to the span between the anchors

  // The rectangle inside `parent`, whose offsets are scaled by `scale` (pixels per canvas unit).
  Rect RectIn(const Rect& parent, float scale = 1.0f) const;
  // Covers the whole parent.
  void StretchToParent();
};

}  // namespace lb
