/*
 * Keeps a level button's number, lock and click handlers together; Open goes through the button's
 * own click event.
 */
#include "ui/LumLevelView.h"

#include <string>
#include <utility>

namespace lb::game {

void LumLevelView::SetValue(std::int32_t index) {
  value = index;
  if (txtValue) txtValue->text = std::to_string(static_cast<std::int64_t>(index) + 1);
}

void LumLevelView::Initialize(std::function<void()> onOpen) {
  if (!onOpen || !btn) return;
  // Handlers add up: after a second call, one click runs both.
  openListeners_.push_back(btn->onClick().AddScopedListener(std::move(onOpen)));
}

void LumLevelView::Lock() {
  if (btn) btn->interactable = false;
}

void LumLevelView::UnLock() {
  if (btn) btn->interactable = true;
}

void LumLevelView::Open() {
  if (btn) btn->onClick().Invoke();
}

}  // namespace lb::game
