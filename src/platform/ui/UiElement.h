#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace lb {

class RectTransform;

// One pointer event, positions in screen pixels, origin bottom-left.
struct PointerEventData {
  Vec2 position{};
  Vec2 delta{};          // movement since the previous event of this press
  Vec2 pressPosition{};  // where the press began
  bool isTouch = false;
};

// Base of the interface components: something the pointer can hit, and the handlers the event
// system calls. The pointer goes to the nearest component at or above the hit object that
// handles the event (a label on a button passes its press to the button).
class UiElement : public Component {
 public:
  RectTransform* rectTransform() const;
  Rect screenRect() const;

  // True when the pointer stops at this object through this component.
  virtual bool IsRaycastTarget() const { return false; }
  // True when children are cut to this object's rectangle, for the pointer and for drawing.
  virtual bool ClipsChildren() const { return false; }

  virtual bool HandlesPress() const { return false; }
  virtual void OnPointerDown(const PointerEventData& /*event*/) {}
  virtual void OnPointerUp(const PointerEventData& /*event*/) {}
  // Released over the same handler that was pressed, without a drag taking the press over.
  virtual void OnPointerClick(const PointerEventData& /*event*/) {}

  virtual bool HandlesDrag() const { return false; }
  // False: dragging starts with the press instead of after the pointer moved a few pixels.
  virtual bool UsesDragThreshold() const { return true; }
  virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
  virtual void OnDrag(const PointerEventData& /*event*/) {}
  virtual void OnEndDrag(const PointerEventData& /*event*/) {}

 protected:
  UiElement() = default;
};

}  // namespace lb
