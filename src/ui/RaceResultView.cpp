/*
 * Gathers the outcome of a race from bus events and writes it into the texts of the end views. The
 * start event stores a time, the win events store the place and, for a bot, its colour, and the
 * success and fail events turn these into text. A win event must come before the end event, or the
 * texts use fallback values.
 */
#include "ui/RaceResultView.h"

#include <array>
#include <cstddef>

#include "bots/BotInput.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "race/ColorType.h"
#include "race/StageManager.h"
#include "ui/RaceFeedbackText.h"

namespace lb::game {

namespace {
double Now(lb::World& world) { return world.time().timeAsDouble(); }
}  // namespace

double RaceResultView::RaceSeconds() const {
  // A start missed (a start view that skips itself may start first): the level's own clock.
  lb::World& world = lb::WorldOf(*this);
  return startedAt_ ? Now(world) - *startedAt_ : world.time().timeSinceLevelLoad();
}

void RaceResultView::Start() {
  KelMessageBus::OnEvent<LumLevelEvents::OnStart>()
      .Subscribe([this](const LumLevelEvents::OnStart&) { startedAt_ = Now(lb::WorldOf(*this)); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<EventManager::OnPlayerWin>()
      .Subscribe([this](const EventManager::OnPlayerWin&) { place_ = 1; })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<EventManager::OnBotWin>()
      .Subscribe([this](const EventManager::OnBotWin& ev) { OnBotWon(ev.bot.get()); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>()
      .Subscribe([this](const LumLevelEvents::OnSuccess&) {
        if (lb::Text* text = successDetail.get()) text->text = SuccessDetailText(place_.value_or(1), RaceSeconds());
      })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>()
      .Subscribe([this](const LumLevelEvents::OnFail&) {
        if (lb::Text* text = failTitle.get()) {
          text->text = WinnerText(winner_);
          text->color = RacerTint(winner_);
        }
        // Without a stored place the player counts as second, the best place behind a winner.
        if (lb::Text* text = failDetail.get()) text->text = FailDetailText(place_.value_or(2));
      })
      .AddTo(subscriptions_);
}

// The handlers capture this, so they must be off the bus before the object goes.
void RaceResultView::OnDestroy() { subscriptions_.Dispose(); }

void RaceResultView::OnBotWon(const BotInput* winner) {
  const auto* colour = winner ? winner->gameObject().GetComponent<ColorType>() : nullptr;
  // A missing winner or ColorType gives None, which RacerTint paints white.
  winner_ = colour ? colour->Value() : ColorObj::None;
  // Found, not asked of the singleton: asking would make one in a level without it.
  const auto* stages = lb::WorldOf(*this).FindObjectOfType<StageManager>();
  if (!stages) {
    place_ = 2;
    return;
  }
  std::array<int, 16> others{};
  std::size_t count = 0;
  for (const auto& [id, entry] : stages->botInputToStageIndex) {
    const BotInputBase* bot = entry.bot.get();
    // The winner is skipped because PlayerPlace already counts it by starting at 2. Bots that are
    // gone are skipped as well, and other bots beyond the 16 the array holds are left out, so the
    // place is at most 18.
    if (!bot || bot == winner || count == others.size()) continue;
    others[count++] = entry.stageIndex;
  }
  // The span ends at count, as the zeros behind it stand for no bot.
  place_ = PlayerPlace(false, stages->PlayerStageIndex(), std::span<const int>(others.data(), count));
}

}  // namespace lb::game
