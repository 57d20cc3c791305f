#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/data/TemplateRef.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UiEvent.h"
#include "ui/LumLevelView.h"

namespace lb::game {

// The level select: a snapping horizontal list of numbered level buttons, locked above the
// highest unlocked level, and an optional button that opens the level in the centre.
class LumLevelsView : public lb::Component {
 public:
  using OpenLevelHandler = std::function<void(std::int32_t levelIndex)>;

  static constexpr double kCentreDelaySeconds = 0.5;  // scaled seconds before the list centres

  std::string_view typeName() const override { return "LumLevelsView"; }

  std::int32_t LevelCount() const { return levelCount_; }
  std::int32_t UnlockedMaxLevelIndex() const { return unlockedMaxLevelIndex_; }
  // Index i at position i; observed, the panels belong to the scroll list.
  const std::vector<lb::Ref<LumLevelView>>& Levels() const { return levels_; }

  // Appends levelCount panels from the template, locks those above unlockedMaxLevelIndex and,
  // after a moment, centres the list on the highest unlocked one. Calling it again appends more.
  void Initialize(std::int32_t unlockedMaxLevelIndex, std::int32_t levelCount, const OpenLevelHandler& onOpenLevel);

  lb::TemplateRef levelViewTemplate;   // level data; its root carries a LumLevelView
  lb::Ref<lb::ScrollSnap> scrollList;  // level data
  lb::Ref<lb::Button> btnOpenLevel;    // level data; may be left out

 protected:
  void SetLevelCount(std::int32_t count) { levelCount_ = count; }
  void SetUnlockedMaxLevelIndex(std::int32_t index) { unlockedMaxLevelIndex_ = index; }

 private:
  LumLevelView* AddLevelPanel(lb::ScrollSnap& list);
  lb::Routine CentreOnUnlocked();

  std::int32_t levelCount_ = 0;
  std::int32_t unlockedMaxLevelIndex_ = 0;
  std::vector<lb::Ref<LumLevelView>> levels_;
  std::vector<lb::Disposable> openButtonListeners_;
};

}  // namespace lb::game
