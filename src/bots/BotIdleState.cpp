#include "bots/BotIdleState.h"

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"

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
