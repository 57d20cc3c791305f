/*
 * Keeps panels in a row at a fixed pitch and slides them by moving their common holder: position_
 * is the distance slid, and Place writes its negative to the holder's x. Dragging changes
 * position_ directly, while Update glides it towards targetIndex_. Beginning a drag stops the
 * glide, and ending one starts a glide to the nearest panel. The first panel added to an empty
 * list sets the pitch for those after it.
 */
#include "platform/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Instantiate.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"

namespace lb {

namespace {
constexpr float kArrived = 0.5f;  // canvas units; closer than this the glide ends on the spot
}

RectTransform& ScrollSnap::Content() {
  if (RectTransform* existing = content.get()) return *existing;
  GameObject& holder = WorldOf(*this).CreateGameObject("Content", &gameObject().scene());
  holder.transform().SetParent(&transform(), false);
  auto& rect = holder.AddComponent<RectTransform>();
  rect.StretchToParent();
  content = &rect;
  return rect;
}

GameObject* ScrollSnap::AddPanel(const TemplateRef& panelTemplate) {
  GameObject* panel = Instantiate(WorldOf(*this), panelTemplate, &Content().transform(), false);
  return panel ? &Adopt(*panel) : nullptr;
}

GameObject& ScrollSnap::AddPanel(const PanelFactory& make) { return Adopt(make()); }

GameObject& ScrollSnap::Adopt(GameObject& panel) {
  RectTransform& holder = Content();
  if (panel.transform().parent() != &holder.transform()) panel.transform().SetParent(&holder.transform(), false);
  auto* rect = panel.GetComponent<RectTransform>();
  if (!rect) rect = &panel.AddComponent<RectTransform>();
  // Keep the size the panel would have in the list, then centre it on its slot.
  const float scale = CanvasScaleOf(gameObject());
  const Rect view = ScreenRectOf(gameObject());
  // Measured in canvas units before the anchors change, because a panel stretched to its parent
  // has its size only through the old anchors.
  const Rect inList = rect->RectIn(Rect{0, 0, view.width / scale, view.height / scale});
  rect->anchorMin = rect->anchorMax = Vec2{0.5f, 0.5f};
  rect->pivot = Vec2{0.5f, 0.5f};
  rect->sizeDelta = inList.size();
  // A first panel 300 wide with spacing 20 gives a pitch of 320, so centres lie at 0, 320, 640.
  if (panels_.empty()) {
    pitch_ = inList.width + spacing;
    if (pitch_ <= 0) {
      Log::Warning(*this, "the first panel has no width; panels are placed one list width apart");
      pitch_ = std::max(view.width / scale, 1.0f);
    }
  }
  rect->anchoredPosition.x = PositionOf(static_cast<int>(panels_.size()));
  panels_.push_back(&panel);
  Place();
  return panel;
}

int ScrollSnap::NearestIndex() const {
  if (panels_.empty() || pitch_ <= 0) return panels_.empty() ? -1 : 0;
  // Position 500 at pitch 320 is 1.56 and rounds to index 2.
  const int nearest = static_cast<int>(std::lround(position_ / pitch_));
  return std::clamp(nearest, 0, panelCount() - 1);
}

int ScrollSnap::centeredIndex() const { return NearestIndex(); }

void ScrollSnap::ScrollToIndex(int index) {
  if (panels_.empty()) return;
  targetIndex_ = std::clamp(index, 0, panelCount() - 1);
  // No glide starts while the list is held; the release then picks the nearest panel anew.
  animating_ = !dragging_;
}

void ScrollSnap::SnapToNearest() {
  if (panels_.empty()) return;
  targetIndex_ = NearestIndex();
  animating_ = true;
}

void ScrollSnap::Place() {
  if (RectTransform* holder = content.get()) holder->anchoredPosition.x = -position_;
}

void ScrollSnap::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  animating_ = false;
  dragScale_ = CanvasScaleOf(gameObject());
}

void ScrollSnap::OnDrag(const PointerEventData& event) {
  if (!dragging_ || panels_.empty()) return;
  // Pixels become canvas units: 30 pixels to the left at scale 2 add 15. The clamp stops the list
  // at its first and last panel.
  position_ = std::clamp(position_ - event.delta.x / dragScale_, 0.0f, PositionOf(panelCount() - 1));
  Place();
}

void ScrollSnap::OnEndDrag(const PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  SnapToNearest();
}

// Ends the drag here, so an OnEndDrag that comes later returns at once.
void ScrollSnap::OnDisable() {
  if (dragging_) {
    dragging_ = false;
    SnapToNearest();
  }
}

void ScrollSnap::Update() {
  const auto before = panels_.size();
  std::erase_if(panels_, [](const Ref<GameObject>& panel) { return !panel; });
  if (panels_.size() != before) {
    // Closes the gap a destroyed panel leaves: at pitch 320, losing panel 1 moves panel 2 from 640
    // to 320.
    for (std::size_t i = 0; i < panels_.size(); ++i)
      if (auto* rect = panels_[i]->GetComponent<RectTransform>())
        rect->anchoredPosition.x = PositionOf(static_cast<int>(i));
    if (!panels_.empty()) targetIndex_ = std::min(targetIndex_, panelCount() - 1);
    position_ = panels_.empty() ? 0.0f : std::min(position_, PositionOf(panelCount() - 1));
    Place();
  }
  if (!animating_ || panels_.empty()) return;
  const float target = PositionOf(targetIndex_);
  const float dt = WorldOf(*this).time().unscaledDeltaTime();
  // The exponential makes the glide independent of frame length: at snapSpeed 10, one frame of 0.1
  // s covers 63% of the way left, as do two of 0.05 s.
  position_ += (target - position_) * (1.0f - std::exp(-snapSpeed * dt));
  // The formula only approaches the target, so the last stretch is jumped; a snapSpeed of zero or
  // less jumps the whole way.
  if (std::fabs(target - position_) < kArrived || snapSpeed <= 0) {
    position_ = target;
    animating_ = false;
  }
  Place();
}

}  // namespace lb
