#pragma once

#include <string_view>

#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/ui/UiElement.h"

namespace lb {

enum class AxisOptions { Both, Horizontal, Vertical };

// The on-screen stick, floating: it appears where the pointer goes down inside its rectangle,
// the handle follows the drag up to the background's radius, and it lets go when the pointer
// goes up. While it is not held, the arrow keys and WASD push it instead.
class Joystick final : public UiElement {
 public:
  std::string_view typeName() const override { return "Joystick"; }

  float backgroundRadius = 128;  // canvas units: a drag this far is a full stick
  float handleRadius = 48;       // canvas units, for drawing
  float deadZone = 0.1f;         // share of a full stick; offsets at or below it read as zero
  AxisOptions axisOptions = AxisOptions::Both;
  bool keyboardSteering = true;
  bool raycastTarget = true;
  Rgba backgroundColor{1, 1, 1, 0.35f};
  Rgba handleColor{1, 1, 1, 0.8f};

  // Each in [-1, 1]; the stick's offset is clamped to length 1, so Direction never exceeds it.
  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vec2 Direction() const;

  bool isHeld() const { return held_; }

  // --- for drawing: screen pixels, origin bottom-left --------------------------------------
  bool isVisible() const { return held_ && isActiveAndEnabled(); }
  Vec2 backgroundCenter() const { return center_; }
  float backgroundScreenRadius() const { return backgroundRadius * scale_; }
  // Where the finger is, clamped to the background.
  Vec2 handleCenter() const { return center_ + stick_ * backgroundScreenRadius(); }
  float handleScreenRadius() const { return handleRadius * scale_; }

  bool IsRaycastTarget() const override { return raycastTarget; }
  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool UsesDragThreshold() const override { return false; }
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnDisable() override { Release(); }

 private:
  void Follow(Vec2 pointer);
  void Release();
  Vec2 KeyboardDirection() const;

  bool held_ = false;
  Vec2 center_{};    // pixels
  float scale_ = 1;  // pixels per canvas unit at the press
  Vec2 stick_{};     // offset as a share of the radius, length <= 1
  Vec2 input_{};     // stick_ after axis options and dead zone
};

}  // namespace lb
