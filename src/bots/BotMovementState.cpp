/*
 * Advances the bot's stage as soon as the state is entered, then starts the walk that follows: a
 * single target for a portal, a two-point path for any other pass. OnReachTarget ends the state by
 * sending the bot idle.
 */
#include "bots/BotMovementState.h"

#include <array>

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"
#include "platform/debugdraw/Debug.h"
#include "platform/log/Log.h"
#include "platform/scene/Transform.h"
#include "race/Pass.h"
#include "race/Portal.h"
#include "race/StageManager.h"

namespace lb::game {

void BotMovementState::OnEnable() {
  SubscribeReachTarget();
  BotInput* brain = Bot();
  if (!brain) return;
  StageManager* stages = brain->Stages();
  Pass* pass = stages ? stages->GetPass(*brain) : nullptr;
  NavmeshController* legs = Controller();
  if (!pass || !legs) {
    if (stages && !pass) lb::Log::Error(*this, "a pass opened for the bot but its stage has no pass for it; it stays");
    brain->GoIdle();
    return;
  }
  const lb::Vec3 passPosition = pass->transform().position();
  // Either branch may end the race before it returns, switching this state off; the walk still
  // goes ahead.
  if (dynamic_cast<Portal*>(pass)) {
    stages->BotMovesToNextStage(*brain);
    legs->Move(passPosition);
    return;
  }
  stages->BotMovesToNextStage(*brain);
  // The random point is drawn after the bot has moved on, so it lies on the new stage and not on
  // the one being left.
  const std::array<lb::Vec3, 2> walk{passPosition, stages->GetRandomPositionOnStage(*brain)};
  if (lb::Debug::isOverlayVisible(lb::WorldOf(*this))) {
    lb::Debug::DrawLine(lb::WorldOf(*this), transform().position(), walk[0], lb::Rgba::green, kApproachLineSeconds);
    lb::Debug::DrawLine(lb::WorldOf(*this), walk[0], walk[1], lb::Rgba::blue, kCrossingLineSeconds);
  }
  legs->MovePath(walk);
}

void BotMovementState::OnDisable() { UnsubscribeReachTarget(); }

void BotMovementState::ReachedTarget() {
  // Unsubscribed here as well as in OnDisable, so a later arrival cannot call this again even if
  // the bot has no idle state to switch to.
  UnsubscribeReachTarget();
  if (BotInput* brain = Bot()) brain->GoIdle();
}

}  // namespace lb::game
