/*
 * Loads the user record from the preferences, or creates and saves one with the default name.
 * Start reads it even if UserInfo() already did, replacing changes not yet saved.
 */
#include "level/LumUserInfoService.h"

#include "core/KelEnumExt.h"
#include "core/LumPrefKeys.h"

namespace lb::game {

LumUserInfoEntity& LumUserInfoService::UserInfo() {
  if (!userInfo_) Construct();
  return *userInfo_;
}

void LumUserInfoService::Construct() {
  userInfo_ = KelEnumExt::GetObject<LumUserInfoEntity>(LumPrefKeys::UserInfo);
  if (!userInfo_) {
    userInfo_ = LumUserInfoEntity(DefaultUserName());
    Save();
  }
}

void LumUserInfoService::Start() { Construct(); }

void LumUserInfoService::Save() {
  if (userInfo_) KelEnumExt::SetObject(LumPrefKeys::UserInfo, *userInfo_);
}

}  // namespace lb::game
