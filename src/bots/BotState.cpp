/*
 * Gives the states their way to the controller, through the brain, and connects its arrival
 * notification to them.
 */
#include "bots/BotState.h"

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

void BotState::Awake() {
  bot = GetComponent<BotInput>();
  if (!bot) lb::Log::Error(*this, "no BotInput on the bot; the state is never entered");
  set_enabled(false);
}

NavmeshController* BotState::Controller() const {
  const BotInput* brain = bot.get();
  return brain ? brain->Controller() : nullptr;
}

// States pair this with UnsubscribeReachTarget in OnDisable, so an arrival is not delivered to a
// state already left.
void BotState::SubscribeReachTarget() {
  if (NavmeshController* legs = Controller()) legs->OnReachTarget.Subscribe(ReachHandler());
}

void BotState::UnsubscribeReachTarget() {
  if (NavmeshController* legs = Controller()) legs->OnReachTarget.Unsubscribe(ReachHandler());
}

}  // namespace lb::game
