#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace lb::game {

class BodyBackpack;

}  // namespace lb::game

namespace lb {
class Camera;
class Canvas;
}  // namespace lb

namespace lb::game {

// How many balls each racer carries: the player's count in a label of the interface, each bot's
// in a small label that follows the bot on screen, above its head, shown while it carries any.
// The racers are found when it starts; a label's text changes only when its count does, and the
// bots' labels are made then from a template, so a steady race allocates nothing here.
class CarriedBallsCounter : public lb::Component {
 public:
  std::string_view typeName() const override { return "CarriedBallsCounter"; }

  lb::Ref<lb::Text> playerLabel;             // level data; the player's count, always shown
  lb::Ref<lb::GameObject> botLabelTemplate;  // level data: an inactive label with a Text, copied per bot
  float labelHeight = 2.6f;                  // metres above the bot's origin

  // The count a label shows right now; -1 for a racer it does not follow.
  int ShownCount(const BodyBackpack& racer) const;

  void Start() override;
  void LateUpdate() override;

 private:
  struct Entry {
    lb::Ref<BodyBackpack> racer;
    lb::Ref<lb::Text> text;
    lb::Ref<lb::RectTransform> follow;  // none: a fixed label (the player's)
    int shown = -1;
  };
  // What every label of a frame is placed by, read once for them all.
  struct View {
    const lb::Camera& camera;
    lb::Vec2 screen;      // pixels
    lb::Rect canvasRect;  // the canvas on the screen, pixels
    float scale;          // pixels per canvas unit
  };
  const lb::Canvas* Canvas();
  void Follow(const Entry& entry, const View& view) const;

  std::vector<Entry> entries_;
  lb::Ref<lb::Canvas> canvas_;  // the nearest canvas on this object or above it
};

}  // namespace lb::game
