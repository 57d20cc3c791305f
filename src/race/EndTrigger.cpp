/*
 * Stages the finish when a player's collider enters: effects and camera first, then the body's
 * pose, then a delayed event that GameController turns into success unless a bot has already won.
 * Nothing here remembers an earlier entry, so a second one schedules a second event;
 * GameController ignores it once the level has ended.
 */
#include "race/EndTrigger.h"

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenService.h"
#include "race/FinishPose.h"
#include "race/RaceParticipants.h"

namespace lb::game {

namespace {
constexpr int kFinishCameraPriority = 10000;
constexpr double kGlideSeconds = 1.0;
constexpr double kLevelEndDelaySeconds = 3.0;
}  // namespace

void EndTrigger::OnTriggerEnter(lb::Collider& other) {
  lb::GameObject& racer = other.gameObject();
  // Bots and bombs pass the line unnoticed.
  if (!racer.GetComponent<PlayerInputBase>()) return;

  // Each reference is optional level data; an unset one skips only its own step.
  if (confetti) confetti->Play();
  if (vmCamera) vmCamera->set_priority(kFinishCameraPriority);

  if (IFinishPose* body = racer.GetComponent<IFinishPose>()) {
    if (playerPosition) {
      lb::Tweens(lb::WorldOf(*this)).Move(racer.transform(), playerPosition->position(), kGlideSeconds);
      body->RotateTo(playerPosition->rotation());
    }
    body->Dance();
    body->Deactivate();
  } else {
    // Only logged, so the level still ends for a racer without a body.
    lb::Log::Error(*this, "player {} has no body to pose", racer.name());
  }

  // Linked to the trigger, so an unloaded level never ends the next one.
  lb::Tweens(lb::WorldOf(*this))
      .DelayedCall(kLevelEndDelaySeconds, [] { KelMessageBus::Publish(EventManager::OnLevelEndEvent{}); })
      .SetTarget(*this);
}

}  // namespace lb::game
