/*
 * Runs one walk to a ball: OnEnable picks the target and starts the controller, and arrival sends
 * the brain idle, as does a missing target or controller, in which case nothing is subscribed.
 */
#include "bots/BotBombState.h"

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"
#include "race/CollectableBomb.h"

namespace lb::game {

void BotBombState::OnEnable() {
  BotInput* brain = Bot();
  if (!brain) return;
  const CollectableBomb* target = brain->ScanForClosest<CollectableBomb>(brain->BombLayer());
  NavmeshController* legs = Controller();
  if (!target || !legs) {
    brain->GoIdle();
    return;
  }
  legs->Move(target->transform().position());
  SubscribeReachTarget();
}

void BotBombState::OnDisable() { UnsubscribeReachTarget(); }

void BotBombState::ReachedTarget() {
  if (BotInput* brain = Bot()) brain->GoIdle();
}

}  // namespace lb::game
