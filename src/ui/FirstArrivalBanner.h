#pragma once

#include <optional>
#include <string_view>

#include "platform/rx/Disposable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "race/ColorObj.h"
#include "ui/LumBaseView.h"

namespace lb::game {

// A banner across the screen when the race is decided, that is when the first racer reaches the
// last stage: "You're first!" for the player, "Pink is first" for a bot, in the racer's colour,
// shown for a few seconds. It fades in and out on its canvas group and its object stays active
// (it must be active when the level starts, or it never hears the race).
class FirstArrivalBanner : public LumBaseView {
 public:
  std::string_view typeName() const override { return "FirstArrivalBanner"; }

  lb::Ref<lb::Text> label;   // level data: the banner's text
  float showSeconds = 2.5f;  // real seconds it stays up after fading in

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Announce(std::optional<ColorObj> bot);

  lb::CompositeDisposable subscriptions_;
  lb::SerialDisposable hideTimer_;
};

}  // namespace lb::game
