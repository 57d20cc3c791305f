/*
 * Bots and the player are put back through one helper, so both follow the same rule.
 */
#include "race/RaceParticipants.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "race/PortalTraveller.h"

namespace lb::game {

namespace {

void MoveRacer(lb::Component& racer, lb::Vec3 position) {
  // Preferred over writing the transform, so the racer's own movement code carries out the jump.
  if (PortalTraveller* traveller = racer.GetComponent<PortalTraveller>())
    traveller->Teleport(position);
  else
    racer.transform().set_position(position);
}

}  // namespace

void BotInputBase::PutBack(lb::Vec3 position) { MoveRacer(*this, position); }

void PlayerInputBase::PutBack(lb::Vec3 position) { MoveRacer(*this, position); }

}  // namespace lb::game
