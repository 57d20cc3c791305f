/*
 * Entering idle halts the agent, switches it off and lets the brain decide again; leaving idle
 * switches the agent back on.
 */
#include "bots/BotIdleState.h"

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"

namespace lb::game {

void BotIdleState::OnEnable() {
  if (NavmeshController* legs = Controller()) {
    legs->Stop();
    legs->Deactivate();
  }
  if (BotInput* brain = Bot()) brain->SetMovingNextStage(false);
}

void BotIdleState::OnDisable() {
  if (NavmeshController* legs = Controller()) legs->Activate();
}

}  // namespace lb::game
