/*
 * Places a rectangle inside its parent from anchors, pivot and scaled offsets.
 */
#include "platform/ui/RectTransform.h"

namespace lb {

Rect RectTransform::RectIn(const Rect& parent, float scale) const {
  const Vec2 lo = parent.min() + Vec2::Scale(anchorMin, parent.size());
  const Vec2 hi = parent.min() + Vec2::Scale(anchorMax, parent.size());
  const Vec2 size = (hi - lo) + sizeDelta * scale;
  const Vec2 reference = lo + Vec2::Scale(hi - lo, pivot);
  // Across a parent 200 wide, with anchors and pivot at 1, position -10, size 100 and scale 1, the
  // pivot lands at 190 and the rectangle spans 90 to 190.
  const Vec2 pivotAt = reference + anchoredPosition * scale;
  const Vec2 min = pivotAt - Vec2::Scale(size, pivot);
  return Rect{min.x, min.y, size.x, size.y};
}

void RectTransform::StretchToParent() {
  anchorMin = Vec2::zero;
  anchorMax = Vec2::one;
  anchoredPosition = Vec2::zero;
  sizeDelta = Vec2::zero;
}

}  // namespace lb
