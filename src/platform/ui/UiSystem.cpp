/*
 * Finds what the pointer hits, passes its events on and builds the draw list. Raycast and
 * BuildDrawList share one walk over the canvases, so hit testing follows the drawing order. At
 * each frame start ProcessPointer turns the button state into Press, Move and Release. Press picks
 * the press and drag handlers from the object hit, and they stay chosen until Release, apart from
 * a press that a drag takes over.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace lb {

namespace {

// Depth first, parents before children, earlier siblings before later ones: the drawing order.
template <class Visit>
void Walk(GameObject& object, const Rect& parentRect, const Rect& clip, GroupEffect group, float scale, bool root,
          Visit& visit) {
  // An inactive object ends the walk for its whole subtree.
  if (!object.activeInHierarchy()) return;
  Rect rect = parentRect;
  // The root comes with its final rectangle from canvas.screenRect(), so its own RectTransform is
  // skipped.
  if (!root)
    if (const auto* layout = object.GetComponent<RectTransform>()) rect = layout->RectIn(parentRect, scale);
  bool clips = false;
  // All components are read before the visit, so a group affects its own object as well. The group
  // parameter is a copy: changes reach descendants but not siblings.
  for (const auto& c : object.components()) {
    if (c->IsDestroyed()) continue;
    if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
      if (g->enabled()) group = CombineGroup(group, *g);
    } else if (const auto* e = dynamic_cast<const UiElement*>(c.get())) {
      clips = clips || (e->isActiveAndEnabled() && e->ClipsChildren());
    }
  }
  visit(object, rect, clip, group, scale);
  // Only children get the tighter clip; the object itself was visited with the one it inherited. A
  // clip from x 0 to 100 and a rectangle from 80 to 200 leave children 80 to 100.
  const Rect childClip = clips ? Rect::Intersection(clip, rect) : clip;
  const auto& children = object.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i)
    Walk(children[i]->gameObject(), rect, childClip, group, scale, false, visit);
}

// The graphic's shadow and outline in pixels, faded with its canvas group.
void Decorate(UiDrawItem& item, const Graphic& graphic, float alpha, float scale) {
  item.outlineColor = graphic.outlineColor;
  item.outlineColor.a *= alpha;
  // Canvas units become pixels: an outline of 2 at scale 1.5 is 3 pixels wide.
  item.outlineWidth = graphic.outlineWidth * scale;
  item.shadowColor = graphic.shadowColor;
  item.shadowColor.a *= alpha;
  item.shadowOffset = graphic.shadowOffset * scale;
}

// One active element that is a raycast target is enough, whatever the object's other components
// say.
bool CatchesPointer(const GameObject& object) {
  for (const auto& c : object.components())
    if (const auto* e = dynamic_cast<const UiElement*>(c.get()); e && e->isActiveAndEnabled() && e->IsRaycastTarget())
      return true;
  return false;
}

// The nearest element at or above `hit` that takes presses (or drags).
UiElement* FindHandler(GameObject* hit, bool drag) {
  // Climbs from the hit object and takes the first match in component order. With no hit there is
  // no handler.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* e = dynamic_cast<UiElement*>(c.get());
          e && e->isActiveAndEnabled() && (drag ? e->HandlesDrag() : e->HandlesPress()))
        return e;
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world), input_(world.Service<InputSystem>()) {
  hook_ = world_.AddHook(FramePhase::FrameStart, frame_start_order::kUiEvents, [this] { ProcessPointer(); });
  canvases_.reserve(16);
}

// The hook's lambda holds this, so it must not outlive the system.
UiSystem::~UiSystem() { world_.RemoveHook(hook_); }

void UiSystem::AddCanvas(Canvas& canvas) {
  // Adding a canvas again changes nothing, so it keeps its place among canvases of equal
  // sortingOrder.
  for (const auto& entry : canvases_)
    if (entry.canvas == &canvas) return;
  canvases_.push_back({&canvas, nextOrder_++});
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const CanvasEntry& e) { return e.canvas == &canvas; });
}

template <class Visit>
void UiSystem::WalkCanvases(Visit& visit) {
  // Sorted on each walk, since sortingOrder is a plain field that can change between walks. The
  // order of adding settles ties, because std::sort does not keep equal entries in place.
  std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    return a.canvas->sortingOrder != b.canvas->sortingOrder ? a.canvas->sortingOrder < b.canvas->sortingOrder
                                                            : a.order < b.order;
  });
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    Canvas& canvas = *canvases_[i].canvas;
    // A nested canvas is skipped here, as the walk of its root already reaches it as a child.
    if (!canvas.isActiveAndEnabled() || !canvas.isRootCanvas()) continue;
    const Rect screen = canvas.screenRect();
    Walk(canvas.gameObject(), screen, screen, GroupEffect{}, canvas.scaleFactor(), true, visit);
  }
}

GameObject* UiSystem::Raycast(Vec2 point) {
  GameObject* hit = nullptr;
  auto visit = [&](GameObject& object, const Rect& rect, const Rect& clip, const GroupEffect& group, float) {
    // Later visits overwrite earlier ones, so the result is the object drawn last, the topmost
    // under the point. Objects cut away by a clip or in a group that does not block raycasts are
    // passed over.
    if (group.blocksRaycasts && clip.Contains(point) && rect.Contains(point) && CatchesPointer(object)) hit = &object;
  };
  WalkCanvases(visit);
  return hit;
}

void UiSystem::BuildDrawList(std::vector<UiDrawItem>& out) {
  out.clear();
  auto visit = [&](GameObject& object, const Rect& rect, const Rect& clip, const GroupEffect& group, float scale) {
    // An active button on the same object tints that object's images; images on its children keep
    // their own colour.
    const Button* button = object.GetComponent<Button>();
    for (const auto& c : object.components()) {
      const auto* element = dynamic_cast<const UiElement*>(c.get());
      if (!element || !element->isActiveAndEnabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(element)) {
        Rgba colour = button && button->isActiveAndEnabled() ? image->color * button->tint() : image->color;
        colour.a *= group.alpha;
        // An image whose final alpha is 0 gives no item, which drops its outline and shadow too.
        if (colour.a > 0) {
          UiDrawItem& item = out.emplace_back(UiDrawItem{UiDrawItem::Kind::Rect, rect, clip, colour, nullptr, scale});
          item.cornerRadius = image->cornerRadius * scale;
          Decorate(item, *image, group.alpha, scale);
        }
      } else if (const auto* text = dynamic_cast<const Text*>(element)) {
        // The item's colour is white with only the group's alpha, because the text colours are in
        // the runs and get multiplied by it.
        if (group.alpha > 0 && !text->text.empty())
          Decorate(
              out.emplace_back(UiDrawItem{UiDrawItem::Kind::Text, rect, clip, Rgba{1, 1, 1, group.alpha}, text, scale}),
              *text, group.alpha, scale);
      } else if (const auto* stick = dynamic_cast<const Joystick*>(element); stick && stick->isVisible()) {
        auto disc = [&](Vec2 centre, float radius, Rgba colour) {
          colour.a *= group.alpha;
          if (colour.a > 0)
            out.push_back({UiDrawItem::Kind::Circle, Rect{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius},
                           clip, colour, nullptr, scale});
        };
        // The background goes in first so that the handle is drawn over it. Each disc becomes a
        // bounding square: centre x 100 and radius 40 give a square from 60, 80 wide.
        disc(stick->backgroundCenter(), stick->backgroundScreenRadius(), stick->backgroundColor);
        disc(stick->handleCenter(), stick->handleScreenRadius(), stick->handleColor);
      }
    }
  };
  WalkCanvases(visit);
}

PointerEventData UiSystem::Event(Vec2 position, Vec2 delta) const {
  return PointerEventData{position, delta, pressPosition_, input_.pointerIsTouch()};
}

// Down is handled before movement and release, so a press and release within one frame still give
// both events.
void UiSystem::ProcessPointer() {
  const Vec2 position = input_.mousePosition();
  if (input_.GetMouseButtonDown(0)) {
    if (pointerDown_) Release(lastPosition_);  // a release we never saw
    Press(position);
  }
  if (pointerDown_) Move(position);
  // Also lets go when the button is simply no longer held, so a missed release does not leave the
  // press open.
  if (pointerDown_ && (input_.GetMouseButtonUp(0) || !input_.GetMouseButton(0))) Release(position);
}

void UiSystem::Press(Vec2 position) {
  GameObject* hit = Raycast(position);
  // Press and drag handlers are looked up separately and may differ: over a button inside a
  // scrolling list, the button can take the press while the list takes the drag.
  press_ = FindHandler(hit, false);
  drag_ = FindHandler(hit, true);
  pointerDown_ = true;
  dragging_ = false;
  eligibleForClick_ = true;
  // Set before Event is called, which copies pressPosition_ into the event.
  pressPosition_ = lastPosition_ = position;
  const PointerEventData event = Event(position, Vec2::zero);
  if (UiElement* target = press_.get()) target->OnPointerDown(event);
  if (UiElement* target = drag_.get(); target && !target->UsesDragThreshold()) {
    dragging_ = true;
    target->OnBeginDrag(event);
  }
}

void UiSystem::Move(Vec2 position) {
  const Vec2 delta = position - lastPosition_;
  // Updated even when no drag follows, so the next delta covers only the movement since this call.
  lastPosition_ = position;
  UiElement* drag = drag_.get();
  // A disabled drag handler gets no movement, but drag_ is kept, so it can go on if enabled again
  // before the release.
  if (drag && !drag->isActiveAndEnabled()) drag = nullptr;
  if (!drag) return;
  PointerEventData event = Event(position, delta);
  if (!dragging_) {
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 100
    // against 100 and starts the drag.
    if ((position - pressPosition_).sqrMagnitude() < dragThreshold * dragThreshold) return;
    dragging_ = true;
    event.delta = position - pressPosition_;  // the way travelled before the drag began counts too
    drag->OnBeginDrag(event);
    // The drag takes the press over: the pressed element lets go and will not click.
    if (UiElement* pressed = press_.get(); pressed && pressed != drag) {
      pressed->OnPointerUp(event);
      press_.reset();
      eligibleForClick_ = false;
    }
  }
  // A pointer held still sends no OnDrag.
  if (event.delta.x != 0 || event.delta.y != 0) drag->OnDrag(event);
}

void UiSystem::Release(Vec2 position) {
  const PointerEventData event = Event(position, Vec2::zero);
  // The handlers are copied to locals and the state is cleared before any callback runs, so the
  // press is already over by the time handlers are called.
  UiElement* pressed = press_.get();
  UiElement* dragged = dragging_ ? drag_.get() : nullptr;
  pointerDown_ = false;
  dragging_ = false;
  press_.reset();
  drag_.reset();
  if (pressed) {
    pressed->OnPointerUp(event);
    // A click needs the release to land on the handler that was pressed. The raycast runs after
    // OnPointerUp and so sees any change that call made.
    if (eligibleForClick_ && pressed->isActiveAndEnabled() && FindHandler(Raycast(position), false) == pressed)
      pressed->OnPointerClick(event);
  }
  if (dragged) dragged->OnEndDrag(event);
}

}  // namespace lb
