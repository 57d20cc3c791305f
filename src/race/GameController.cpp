#include "race/GameController.h"

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/lifecycle/World.h"
#include "platform/tween/TweenService.h"

namespace lb::game {

namespace {
constexpr std::size_t kTweenCapacity = 1000;
}

void GameController::Awake() {
  lb::Tweens(lb::WorldOf(*this)).SetCapacity(kTweenCapacity);

  std::vector<BotInputBase*> found;
  lb::WorldOf(*this).FindObjectsOfType(found);
  bots.assign(found.begin(), found.end());
  // No bot moves before the level starts.
  for (const auto& bot : bots)
    if (bot) bot->Disable();

  KelMessageBus::OnEvent<EventManager::OnBotReachedEnd>()
      .Subscribe([this](const EventManager::OnBotReachedEnd& ev) { OnBotReached(ev.bot); })
      .AddTo(disposables);
  KelMessageBus::Subscribe<EventManager::OnPlayerReachedEnd, &GameController::OnPlayerReached>(this).AddTo(disposables);
  KelMessageBus::Subscribe<EventManager::OnLevelEndEvent, &GameController::OnLevelEndEvent>(this).AddTo(disposables);
  KelMessageBus::Subscribe<LumLevelEvents::OnStart, &GameController::OnStart>(this).AddTo(disposables);
}

// A referee of an unloaded level must not react to the next level's events.
void GameController::OnDestroy() { disposables.Dispose(); }

void GameController::OnStart() {
  for (const auto& bot : bots)
    if (bot) bot->Activate();
}

void GameController::OnBotReached(const lb::Ref<BotInput>& bot) {
  if (isGameOver) return;
  isGameOver = true;
  levelEnded = true;
  KelMessageBus::Publish(EventManager::OnBotWin(bot));
  KelMessageBus::Publish(LumLevelEvents::OnFail{});
}

void GameController::OnPlayerReached() {
  if (isGameOver) return;
  isGameOver = true;
  playerWon = true;
  KelMessageBus::Publish(EventManager::OnPlayerWin{});
}

// After a bot's win the player still walks and fires: its castle or finish line must not turn
// the failed level into a success, and a second castle or finish entry must not end it again.
// A level end before anyone reached the last stage (a one-stage level) decides the race for the
// player, so a bot arriving later cannot fail the level that already succeeded.
void GameController::OnLevelEndEvent() {
  if (levelEnded || (isGameOver && !playerWon)) return;
  isGameOver = true;
  playerWon = true;
  levelEnded = true;
  KelMessageBus::Publish(LumLevelEvents::OnSuccess{});
}

}  // namespace lb::game
