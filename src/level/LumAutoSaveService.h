#pragma once

#include <string_view>

#include "core/KelGlobalSingletonBase.h"
#include "level/ILumAutoSaveService.h"
#include "level/LumLevelInfoService.h"
#include "level/LumUserInfoService.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Saves the level and user records when the application quits.
class LumAutoSaveService : public KelGlobalSingletonBase<LumAutoSaveService>, public ILumAutoSaveService {
 public:
  static constexpr std::string_view TypeName() { return "LumAutoSaveService"; }

  LumLevelInfoService* LevelInfoService() const { return levelInfoService_.get(); }
  LumUserInfoService* UserInfoService() const { return userInfoService_.get(); }

  // Keeps both services (either may be none).
  virtual void Construct(LumLevelInfoService* levelInfoService, LumUserInfoService* userInfoService);
  // Takes the two services' instances.
  void Start() override;
  // Saves the level record, then the user record, then the singleton's own quit handling.
  void OnApplicationQuit() override;

 private:
  lb::Ref<LumLevelInfoService> levelInfoService_;
  lb::Ref<LumUserInfoService> userInfoService_;
};

}  // namespace lb::game
