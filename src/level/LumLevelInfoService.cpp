#include "level/LumLevelInfoService.h"

#include "core/KelEnumExt.h"
#include "core/LumPrefKeys.h"

LumLevelInfoEntity& LumLevelInfoService::LevelInfo() {
  if (!levelInfo_) Construct();
  return *levelInfo_;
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
