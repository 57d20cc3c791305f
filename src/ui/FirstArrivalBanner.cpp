/*
 * Announces who came first when the message bus reports a player or bot win. Start subscribes to
 * both events; Announce fills the label, fades the banner in through the base view and sets a
 * timer that hides it again. OnDestroy drops the subscriptions and the timer, because their
 * callbacks use this object.
 */
#include "ui/FirstArrivalBanner.h"

#include "bots/BotInput.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/rx/FrameObservables.h"
#include "platform/scene/GameObject.h"
#include "race/ColorType.h"
#include "ui/RaceFeedbackText.h"

namespace lb::game {

void FirstArrivalBanner::Awake() {
  // Only fades: a hidden banner keeps its object active, so it still hears the race.
  SetCanChangeVisibilitySelf(false);
  lb::CanvasGroup& group = CanvasGroup();
  group.alpha = 0.0f;
  group.interactable = false;
  group.blocksRaycasts = false;
}

void FirstArrivalBanner::Start() {
  // The referee announces a win only for the first racer on the last stage.
  KelMessageBus::OnEvent<EventManager::OnPlayerWin>()
      .Subscribe([this](const EventManager::OnPlayerWin&) { Announce(std::nullopt); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<EventManager::OnBotWin>()
      .Subscribe([this](const EventManager::OnBotWin& ev) {
        const BotInput* bot = ev.bot.get();
        const auto* colour = bot ? bot->gameObject().GetComponent<ColorType>() : nullptr;
        // None still means a bot, one whose colour is not known; only an empty optional stands for
        // the player.
        Announce(colour ? colour->Value() : ColorObj::None);
      })
      .AddTo(subscriptions_);
}

void FirstArrivalBanner::OnDestroy() {
  subscriptions_.Dispose();
  hideTimer_.Dispose();
}

void FirstArrivalBanner::Announce(std::optional<ColorObj> bot) {
  if (lb::Text* text = label.get()) {
    text->text = FirstArrivalText(bot);
    text->color = RacerTint(bot.value_or(ColorObj::Blue));
  }
  Show();
  // The wait counts from the start of the fade-in: by default 0.25 + 2.5 = 2.75 real seconds.
  hideTimer_.Set(lb::Timer(lb::WorldOf(*this), kFadeSeconds + showSeconds, lb::TimerTime::Unscaled)
                     .Subscribe([this](const lb::Unit&) {
                       if (!IsDestroyed()) Hide();
                     }));
}

}  // namespace lb::game
