#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/data/TemplateRef.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiElement.h"

namespace lb {

class GameObject;

// A horizontal list of panels seen through this object's rectangle, one panel centred at a
// time. Dragging slides the panels; on release the list glides to the panel nearest the centre.
// Panels are laid side by side, panel 0 centred at the start, each as wide as the first panel.
class ScrollSnap final : public UiElement {
 public:
  std::string_view typeName() const override { return "ScrollSnap"; }

  float spacing = 0;     // canvas units between neighbouring panels
  float snapSpeed = 10;  // per second: 1 - e^(-snapSpeed * t) of the way is covered after t s
  bool raycastTarget = true;
  Ref<RectTransform> content;  // holds the panels; a child "Content" is made when none is set

  // Adds a copy of the template at the end of the list and returns it; null (logged) when the
  // template cannot be copied.
  GameObject* AddPanel(const TemplateRef& panelTemplate);
  using PanelFactory = std::function<GameObject&()>;
  // Adds a panel at the end: `make` builds the object, the list adopts it (keeping its local
  // pose) and places it. Returns the new panel.
  GameObject& AddPanel(const PanelFactory& make);

  // In list order; the last is the one added last. Destroyed panels leave the list next frame.
  const std::vector<Ref<GameObject>>& panels() const { return panels_; }
  int panelCount() const { return static_cast<int>(panels_.size()); }
  // The panel nearest the centre now; -1 with no panels.
  int centeredIndex() const;
  // Where the list is going (or stays); -1 with no panels.
  int targetIndex() const { return panels_.empty() ? -1 : targetIndex_; }
  // Glides to the panel; indices outside the list go to the nearest end.
  void ScrollToIndex(int index);

  // Canvas units the panels have slid left from panel 0 centred.
  float scrollPosition() const { return position_; }
  // Distance between neighbouring panel centres, canvas units.
  float pitch() const { return pitch_; }
  bool isAnimating() const { return animating_; }
  bool isDragging() const { return dragging_; }

  bool IsRaycastTarget() const override { return raycastTarget; }
  bool ClipsChildren() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  void Update() override;
  void OnDisable() override;

 private:
  RectTransform& Content();
  GameObject& Adopt(GameObject& panel);
  void Place();
  float PositionOf(int index) const { return static_cast<float>(index) * pitch_; }
  int NearestIndex() const;
  void SnapToNearest();

  std::vector<Ref<GameObject>> panels_;
  float position_ = 0;
  float pitch_ = 0;
  int targetIndex_ = 0;
  bool animating_ = false;
  bool dragging_ = false;
  float dragScale_ = 1;  // pixels per canvas unit during the drag
};

}  // namespace lb
