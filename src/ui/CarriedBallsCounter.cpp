/*
 * Pairs each racer found at the start with a text label and keeps the label's number equal to the
 * racer's bomb count. Start builds the entries, using the player label for a racer with player
 * input and a copied template for the others, then runs LateUpdate once so the first numbers are
 * there immediately. After that, LateUpdate rewrites changed numbers, switches bot labels on or
 * off and hands the visible ones to Follow for placing. Racers that appear after Start get no
 * entry.
 */
#include "ui/CarriedBallsCounter.h"

#include <charconv>
#include <optional>

#include "platform/camera/Camera.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "player/BodyBackpack.h"
#include "race/ColorType.h"
#include "race/RaceParticipants.h"
#include "ui/RaceFeedbackText.h"

namespace lb::game {

namespace {

// Writes the number into the label's own string: short numbers fit its inline buffer.
void WriteCount(lb::Text& text, int count) {
  // Twelve characters are enough for the longest 32-bit value, -2147483648, which takes 11. No
  // terminator is written, so the end pointer gives the length.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  text.text.assign(digits, end);
}

}  // namespace

int CarriedBallsCounter::ShownCount(const BodyBackpack& racer) const {
  for (const Entry& entry : entries_)
    if (entry.racer.get() == &racer) return entry.shown;
  return -1;
}

void CarriedBallsCounter::Start() {
  std::vector<BodyBackpack*> racers;
  lb::WorldOf(*this).FindObjectsOfType(racers);
  entries_.reserve(racers.size());
  for (BodyBackpack* racer : racers) {
    lb::GameObject& body = racer->gameObject();
    if (body.GetComponent<PlayerInputBase>()) {
      // The empty follow marks a fixed label, which LateUpdate neither hides nor moves.
      entries_.push_back({racer, playerLabel, {}, -1});
      continue;
    }
    if (!botLabelTemplate) continue;
    lb::GameObject* copy = lb::Instantiate(*botLabelTemplate, &transform(), false);
    copy->set_name(body.name() + " balls");
    auto* text = copy->GetComponentInChildren<lb::Text>(true);
    auto* follow = copy->GetComponent<lb::RectTransform>();
    if (!text || !follow) {
      lb::Log::Error(*this, "botLabelTemplate needs a RectTransform and a Text");
      lb::Destroy(*copy);
      botLabelTemplate.reset();  // said once; the player's count still works
      continue;
    }
    if (const auto* colour = body.GetComponent<ColorType>()) text->color = RacerTint(colour->Value());
    // Hidden to agree with a count of 0: the first LateUpdate turns the shown -1 into the real
    // count and activates the copy only above 0.
    copy->SetActive(false);
    entries_.push_back({racer, text, follow, -1});
  }
  LateUpdate();
}

void CarriedBallsCounter::LateUpdate() {
  std::optional<View> view;  // looked up once a frame, and only when a label follows
  bool looked = false;
  for (Entry& entry : entries_) {
    const BodyBackpack* racer = entry.racer.get();
    lb::Text* text = entry.text.get();
    if (!text) continue;
    // A racer that is gone counts as 0, so a bot's label is hidden instead of staying on screen.
    const int count = racer ? racer->BombCount() : 0;
    if (count != entry.shown) {
      entry.shown = count;
      WriteCount(*text, count);
      // A bot's label shows only while it carries something.
      if (entry.follow && entry.follow->gameObject().activeSelf() != (count > 0))
        entry.follow->gameObject().SetActive(count > 0);
    }
    if (!entry.follow || count <= 0) continue;
    // A separate flag, because view stays empty when the camera or canvas is missing, and the
    // lookup would then repeat for each label.
    if (!looked) {
      looked = true;
      const lb::Camera* camera = lb::Camera::main(lb::WorldOf(*this));
      const lb::Canvas* canvas = Canvas();
      if (camera && canvas)
        view.emplace(View{*camera, lb::Camera::screenSize(), canvas->screenRect(), canvas->scaleFactor()});
    }
    if (view) Follow(entry, *view);
  }
}

const lb::Canvas* CarriedBallsCounter::Canvas() {
  // Kept: the search walks every object above this one and every component on them.
  if (!canvas_) canvas_ = GetComponentInParent<lb::Canvas>();
  return canvas_.get();
}

void CarriedBallsCounter::Follow(const Entry& entry, const View& view) const {
  if (!entry.racer) return;
  const lb::Vec3 head = entry.racer->transform().position() + lb::Vec3{0, labelHeight, 0};
  const lb::Vec3 onScreen = view.camera.WorldToScreenPoint(head, view.screen);
  lb::RectTransform& rect = *entry.follow;
  // Behind the camera: parked off screen rather than mirrored into view.
  const lb::Rect& screen = view.canvasRect;
  const float scale = view.scale;
  // With the anchors at (0, 0), a head 600 pixels right of the canvas edge at scale 2 gets x = 300
  // canvas units.
  rect.anchorMin = rect.anchorMax = lb::Vec2{0, 0};
  rect.anchoredPosition = onScreen.z > 0 ? lb::Vec2{(onScreen.x - screen.x) / scale, (onScreen.y - screen.y) / scale}
                                         : lb::Vec2{-10000, -10000};
}

}  // namespace lb::game
