/*
 * Loads the level progress record from the preferences and holds it in memory. Callers change it
 * in place through LevelInfo(), and such a change is stored only when Save runs.
 */
#include "level/LumLevelInfoService.h"

#include "core/KelEnumExt.h"
#include "core/LumPrefKeys.h"
#include "platform/lifecycle/World.h"

namespace lb::game {

LumLevelInfoEntity& LumLevelInfoService::LevelInfo() {
  if (!levelInfo_) Construct();
  return *levelInfo_;
}

std::optional<LumLevelInfoEntity> LumLevelInfoService::CurrentProgress(lb::World& world) {
  // A live service that hasn't loaded its record is passed over, so this lookup never creates or
  // saves one.
  if (const auto* live = world.FindObjectOfType<LumLevelInfoService>(); live && live->HasLevelInfo())
    return live->levelInfo_;
  return KelEnumExt::GetObject<LumLevelInfoEntity>(LumPrefKeys::LevelInfo);
}

void LumLevelInfoService::Construct() {
  levelInfo_ = KelEnumExt::GetObject<LumLevelInfoEntity>(LumPrefKeys::LevelInfo);
  if (!levelInfo_) {
    levelInfo_ = LumLevelInfoEntity(0, 0);
    Save();
  }
}

void LumLevelInfoService::Save() {
  if (levelInfo_) KelEnumExt::SetObject(LumPrefKeys::LevelInfo, *levelInfo_);
}

}  // namespace lb::game
