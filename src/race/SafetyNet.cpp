/*
 * Compares the object's height with the ground it last stood on and, past a limit, moves the racer
 * to a start point. Start prefers a player input over a bot input, and Racer hands out whichever
 * was found. LateUpdate either refreshes the reference height or tests against it, and PutBack
 * moves the racer and resets that height.
 */
#include "race/SafetyNet.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectPath.h"
#include "platform/scene/Transform.h"
#include "race/ColorObj.h"
#include "race/ColorType.h"
#include "race/StageManager.h"

namespace lb::game {

void SafetyNet::Awake() {
  levelStart = transform().position();
  groundHeight = levelStart.y;
}

void SafetyNet::Start() {
  player = GetComponent<PlayerInputBase>();
  if (!player) bot = GetComponent<BotInputBase>();
}

FallingRacer* SafetyNet::Racer() const {
  if (PlayerInputBase* input = player.get()) return input;
  return bot.get();
}

void SafetyNet::LateUpdate() {
  FallingRacer* racer = Racer();
  if (!racer) return;
  const float height = transform().position().y;
  if (racer->StandsOnGround()) {
    groundHeight = height;
    return;
  }
  // With the default distance of 3 and ground last at 1.0, a height of -2.0 is left alone and -2.1
  // is put back.
  if (height < groundHeight - dropDistance) PutBack(*racer);
}

void SafetyNet::PutBack(FallingRacer& racer) {
  const StageManager* stages = StageManager::Instance();
  lb::Vec3 start = levelStart;
  int stage = 0;
  if (stages && player) {
    start = stages->PlayerStageStart();
    stage = stages->PlayerStageIndex();
  } else if (stages && bot) {
    start = stages->BotStageStart(*bot);
    stage = stages->BotStageIndex(*bot);
  }
  const ColorType* colour = GetComponent<ColorType>();
  // Logged before the move, because the message works out the fall from the current position.
  lb::Log::Warning(*this,
                   "racer {} ({}) fell {:.1f} m below the ground it last stood on; put back at the start "
                   "of stage {}, ({:.2f}, {:.2f}, {:.2f})",
                   lb::ObjectPath(gameObject()), colour ? ToString(colour->Value()) : "no colour",
                   groundHeight - transform().position().y, stage, start.x, start.y, start.z);
  racer.PutBack(start);
  // The start is where it stands now; falling from there again is caught again.
  groundHeight = start.y;
}

}  // namespace lb::game
