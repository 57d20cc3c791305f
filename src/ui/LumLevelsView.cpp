/*
 * Builds a row of level buttons in a scroll list and ties them to one open handler. Initialize
 * stores the two numbers first, because the panel loop and the delayed centring read them back
 * from the members. It then adds, numbers and locks the panels, and starts the routine that
 * scrolls to the highest unlocked one.
 */
#include "ui/LumLevelsView.h"

#include <utility>

#include "platform/data/Template.h"
#include "platform/log/Log.h"
#include "platform/routine/RoutineService.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

void LumLevelsView::Initialize(std::int32_t unlockedMaxLevelIndex, std::int32_t levelCount,
                               const OpenLevelHandler& onOpenLevel) {
  SetLevelCount(levelCount);
  SetUnlockedMaxLevelIndex(unlockedMaxLevelIndex);

  // Opens whatever is centred, locked or not.
  if (lb::Button* openButton = btnOpenLevel.get()) {
    openButtonListeners_.push_back(openButton->onClick().AddScopedListener([this, onOpenLevel] {
      if (onOpenLevel && scrollList) onOpenLevel(scrollList->centeredIndex());
    }));
  }

  lb::ScrollSnap* list = scrollList.get();
  if (!list) {
    if (LevelCount() > 0) lb::Log::Error(*this, "no scroll list: no level panels made");
  } else {
    for (std::int32_t i = 0; i < LevelCount(); ++i) {
      LumLevelView* level = AddLevelPanel(*list);
      // A missing template would fail for every index, so the first failure ends the loop and is
      // logged once.
      if (!level) break;
      if (onOpenLevel) level->Initialize([onOpenLevel, i] { onOpenLevel(i); });
      level->SetValue(i);
      levels_.emplace_back(level);
      // The limit itself stays open: with a limit of 3 and 6 levels, 0 to 3 are open, 4 and 5
      // locked.
      if (i > UnlockedMaxLevelIndex()) level->Lock();
    }
  }
  lb::StartRoutine(*this, CentreOnUnlocked());
}

LumLevelView* LumLevelsView::AddLevelPanel(lb::ScrollSnap& list) {
  if (!levelViewTemplate) {
    lb::Log::Error(*this, "no level view template: no level panels made");
    return nullptr;
  }
  lb::GameObject* panel = list.AddPanel(levelViewTemplate);
  if (!panel) return nullptr;  // the list logged why
  auto* level = panel->GetComponent<LumLevelView>();
  if (!level)
    lb::Log::Error(*this, "level view template '{}' has no LumLevelView on its root", levelViewTemplate->path());
  return level;
}

lb::Routine LumLevelsView::CentreOnUnlocked() {
  co_await lb::WaitForSeconds(kCentreDelaySeconds);
  // Tested after the wait, since the list may have gone meanwhile.
  if (scrollList) scrollList->ScrollToIndex(UnlockedMaxLevelIndex());
}

}  // namespace lb::game
