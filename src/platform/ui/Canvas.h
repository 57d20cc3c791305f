#pragma once

#include <string_view>

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace lb {

// Root of a user interface drawn over the screen. Layout is in canvas units, scaled to the
// screen so that the reference resolution fills it; a canvas inside another one is laid out as a
// plain child of the outer one.
class Canvas final : public Component {
 public:
  std::string_view typeName() const override { return "Canvas"; }

  // How the canvas is scaled to screens of another shape than the reference.
  enum class ScaleMode {
    MatchWidthOrHeight,  // by width, height or a blend of the two (matchWidthOrHeight)
    Expand,              // by the side with less room: the whole reference stays on screen
  };

  Vec2 referenceResolution{720, 1280};  // canvas units that the screen shows at scale 1
  ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  // 0 scales by width, 1 by height, between blends the two
  int sortingOrder = 0;             // higher draws on top and takes the pointer first

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The whole screen, in pixels.
  Rect screenRect() const;
  // No canvas above it.
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
