/*
 * Hears of every opened pass but acts only on the one the player's stage has now. The stage
 * advances first, then the cannon gives up control.
 */
#include "race/PlayerTracker.h"

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/scene/GameObject.h"
#include "race/StageManager.h"

namespace lb::game {

void PlayerTracker::Awake() {
  player = GetComponent<PlayerInputBase>();
  KelMessageBus::OnEvent<EventManager::OnPassDestroyed>()
      .Subscribe([this](const EventManager::OnPassDestroyed& e) { OnPassOpened(e.pass.get()); })
      .AddTo(disposables);
}

void PlayerTracker::OnDestroy() { disposables.Dispose(); }

void PlayerTracker::OnPassOpened(const Pass* opened) {
  StageManager* stages = StageManager::Instance();
  if (!opened || !stages || stages->GetPlayerPass() != opened) return;
  stages->PlayerMovesToNextStage();
  // A second look, for an input component that was not there yet when Awake ran.
  if (!player) player = GetComponent<PlayerInputBase>();
  if (PlayerInputBase* input = player.get()) input->DisableInteractiveController();
}

}  // namespace lb::game
