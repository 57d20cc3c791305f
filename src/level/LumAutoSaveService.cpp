/*
 * Start picks up the two record services, and the quit callback has each write its record, so
 * changes made in memory since the last save reach storage.
 */
#include "level/LumAutoSaveService.h"

namespace lb::game {

void LumAutoSaveService::Construct(LumLevelInfoService* levelInfoService, LumUserInfoService* userInfoService) {
  levelInfoService_ = levelInfoService;
  userInfoService_ = userInfoService;
}

void LumAutoSaveService::Start() { Construct(LumLevelInfoService::Instance(), LumUserInfoService::Instance()); }

void LumAutoSaveService::OnApplicationQuit() {
  if (levelInfoService_) levelInfoService_->Save();
  if (userInfoService_) userInfoService_->Save();
  KelGlobalSingletonBase::OnApplicationQuit();
}

}  // namespace lb::game
