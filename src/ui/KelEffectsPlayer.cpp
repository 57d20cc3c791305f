/*
 * Starts effects by switching their object on, after any move, so that they begin at the position
 * given.
 */
#include "ui/KelEffectsPlayer.h"

#include "platform/scene/Transform.h"

namespace lb::game {

void KelEffectsPlayer::Play() {
  if (effects) effects->SetActive(true);
}

void KelEffectsPlayer::PlayAt(lb::Vec3 position) {
  if (!effects) return;
  effects->transform().set_position(position);
  effects->SetActive(true);
}

}  // namespace lb::game
