#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"

namespace lb::game {

// One numbered level button of the level select.
class LumLevelView : public lb::Component {
 public:
  std::string_view typeName() const override { return "LumLevelView"; }

  // The level's index, from 0; the label shows it plus one.
  std::int32_t Value() const { return value; }
  void SetValue(std::int32_t index);

  // Clicking the button calls onOpen; an empty handler adds nothing.
  void Initialize(std::function<void()> onOpen);
  void Lock();
  void UnLock();
  // Runs the button's click listeners, locked or not.
  void Open();

  lb::Ref<lb::Text> txtValue;  // level data
  lb::Ref<lb::Button> btn;     // level data
  std::int32_t value = 0;

 private:
  std::vector<lb::Disposable> openListeners_;
};

}  // namespace lb::game
