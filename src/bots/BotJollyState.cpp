/*
 * Walks the bot to a random point of its stage and goes idle on arrival, or at once when the stage
 * manager or the controller is missing.
 */
#include "bots/BotJollyState.h"

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"
#include "race/StageManager.h"

namespace lb::game {

void BotJollyState::OnEnable() {
  SubscribeReachTarget();
  BotInput* brain = Bot();
  StageManager* stages = brain ? brain->Stages() : nullptr;
  NavmeshController* legs = Controller();
  if (!stages || !legs) {
    if (brain) brain->GoIdle();
    return;
  }
  legs->Move(stages->GetRandomPositionOnStage(*brain));
}

void BotJollyState::OnDisable() { UnsubscribeReachTarget(); }

void BotJollyState::ReachedTarget() {
  if (BotInput* brain = Bot()) brain->GoIdle();
}

}  // namespace lb::game
