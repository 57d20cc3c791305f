#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiElement.h"

namespace lb {

class Canvas;
class GameObject;

// The world's interface: the enabled canvases, what the pointer hits, and the pointer events of
// each frame, sent at frame start right after the input snapshot so that every handler of the
// frame sees the interface already updated. One pointer: the mouse or the first finger.
class UiSystem final : public WorldService {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  float dragThreshold = 10;  // pixels the pointer moves before a press turns into a drag

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  // The top-most object under the point that catches the pointer: canvases by sorting order,
  // inside one later siblings over earlier ones and children over parents. None over nothing.
  GameObject* Raycast(Vec2 screenPoint);
  // Sends this frame's pointer events; run by the frame-start hook.
  void ProcessPointer();
  // Everything visible, back to front; `out` is cleared first and keeps its capacity.
  void BuildDrawList(std::vector<UiDrawItem>& out);

  UiElement* pressTarget() const { return press_.get(); }
  UiElement* dragTarget() const { return drag_.get(); }

 private:
  struct CanvasEntry {
    Canvas* canvas;  // removed by the canvas when it is disabled
    std::uint64_t order;
  };
  template <class Visit>
  void WalkCanvases(Visit& visit);
  void Press(Vec2 position);
  void Move(Vec2 position);
  void Release(Vec2 position);
  PointerEventData Event(Vec2 position, Vec2 delta) const;

  World& world_;
  InputSystem& input_;
  World::HookId hook_ = 0;
  std::vector<CanvasEntry> canvases_;
  std::uint64_t nextOrder_ = 0;

  bool pointerDown_ = false;
  Ref<UiElement> press_;
  Ref<UiElement> drag_;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  Vec2 pressPosition_{};
  Vec2 lastPosition_{};
};

}  // namespace lb
