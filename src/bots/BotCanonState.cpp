/*
 * Takes a bot from its walk to the cannon through to its last ball. OnEnable finds the cannon and
 * starts the walk, arrival sets the fire flag, and Update then aims and shoots on each call.
 * OnDisable clears the cannon and the flag, so the next enabling begins with the walk again.
 */
#include "bots/BotCanonState.h"

#include "bots/BotInput.h"
#include "bots/NavmeshController.h"
#include "platform/debugdraw/Debug.h"
#include "platform/log/Log.h"
#include "platform/scene/Transform.h"
#include "player/BodyBackpack.h"
#include "player/CanonController.h"
#include "race/Destructible.h"
#include "race/Pass.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {
constexpr float kSpotMarkRadius = 3.0f;
}

void BotCanonState::OnEnable() {
  BotInput* brain = Bot();
  if (!brain) return;
  StageManager* stages = brain->Stages();
  CanonController* cannon = stages ? dynamic_cast<CanonController*>(stages->GetCanonController(*brain)) : nullptr;
  canonController = cannon;
  const lb::Transform* spot = cannon ? cannon->CharacterPosition() : nullptr;
  NavmeshController* legs = Controller();
  if (cannon && !spot)
    lb::Log::Error(*this, "cannon \"{}\" has no characterPosition; the bot cannot use it", cannon->gameObject().name());
  if (!spot || !legs) {
    fire = false;
    brain->GoIdle();
    return;
  }
  legs->Move(spot->position());
  SubscribeReachTarget();
}

void BotCanonState::ReachedTarget() {
  UnsubscribeReachTarget();
  fire = true;
}

void BotCanonState::OnDisable() {
  UnsubscribeReachTarget();
  canonController = nullptr;
  fire = false;
}

void BotCanonState::Update() {
  CanonController* cannon = canonController.get();
  BotInput* brain = Bot();
  if (!cannon || !brain) return;
  if (!fire) {
    // Arrival is also tested by distance, so firing doesn't depend on the callback alone: at 0.15
    // m the bot starts, at exactly 0.2 m it still waits.
    const lb::Transform* spot = cannon->CharacterPosition();
    if (!spot || lb::Vec3::Distance(transform().position(), spot->position()) >= kArrivalDistance) return;
    fire = true;
  }
  BodyBackpack* carried = brain->Backpack();
  if (!carried || carried->IsEmpty()) {
    brain->GoIdle();
    return;
  }
  // The order matters: the aim test turns the cannon even when no shot follows, Fire is tried only
  // once aimed, and a ball is spent only if Fire succeeds.
  if (IsTargetInRange() && cannon->Fire()) carried->RemoveBomb();
}

bool BotCanonState::IsTargetInRange() {
  BotInput* brain = Bot();
  CanonController* cannon = canonController.get();
  StageManager* stages = brain ? brain->Stages() : nullptr;
  const Pass* pass = stages ? stages->GetPass(*brain) : nullptr;
  const Destructible* target = pass ? pass->FirstSolidDestructible() : nullptr;
  if (!cannon || !target) return false;
  const lb::Vec3 toTarget = (target->transform().position() - cannon->transform().position()).normalized();
  // Height is dropped after normalising, so a target 3 m along z and 4 m up gives (0, 0, 0.6), not
  // a unit vector; the angle below is unaffected by length.
  const lb::Vec3 flat{toTarget.x, 0.0f, toTarget.z};
  if (flat.sqrMagnitude() < 1e-8f) return false;  // straight above or below: no heading to turn to
  cannon->Rotate(flat);
  return lb::Vec3::Angle(cannon->transform().forward(), flat) < kAimTolerance;
}

void BotCanonState::OnDrawDebug() {
  const CanonController* cannon = canonController.get();
  const lb::Transform* spot = cannon ? cannon->CharacterPosition() : nullptr;
  if (spot) lb::Debug::DrawWireSphere(lb::WorldOf(*this), spot->position(), kSpotMarkRadius, lb::Rgba::green);
}

}  // namespace lb::game
