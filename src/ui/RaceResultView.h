#pragma once

#include <optional>
#include <string_view>

#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "race/ColorObj.h"

namespace lb::game {

// Fills the end views with the race's result before they show: on success the player's place
// and the time from the start to the level's end; on failure who won and where the player ended.
// Each text is optional; it is written as the end event arrives, before the view's delayed show.
class RaceResultView : public lb::Component {
 public:
  std::string_view typeName() const override { return "RaceResultView"; }

  lb::Ref<lb::Text> successDetail;  // level data: "1st place   1:07.3"
  lb::Ref<lb::Text> failTitle;      // level data: "Pink wins"
  lb::Ref<lb::Text> failDetail;     // level data: "You finished 3rd"

  // Seconds of game time from the start to now; since the level loaded when no start was seen.
  double RaceSeconds() const;
  // The player's place once the race is decided, else none.
  std::optional<int> Place() const { return place_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void OnBotWon(const class BotInput* winner);

  lb::CompositeDisposable subscriptions_;
  std::optional<double> startedAt_;  // game seconds
  std::optional<int> place_;
  ColorObj winner_ = ColorObj::None;
};

}  // namespace lb::game
