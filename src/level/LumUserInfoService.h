#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/KelGlobalSingletonBase.h"
#include "level/ILumUserInfoService.h"
#include "level/LumUserInfoEntity.h"

namespace lb::game {

// Loads, holds and saves the user record; loads it when started.
class LumUserInfoService : public KelGlobalSingletonBase<LumUserInfoService>, public ILumUserInfoService {
 public:
  static constexpr std::string_view TypeName() { return "LumUserInfoService"; }

  // The name given to a new user record.
  virtual const std::string& DefaultUserName() const { return defaultUserName_; }
  // The record; loaded first when read before Construct ran.
  virtual LumUserInfoEntity& UserInfo();
  bool HasUserInfo() const { return userInfo_.has_value(); }

  // Reads the stored record; a new one named DefaultUserName() is created and saved when there
  // is none (or the stored one is not a valid record).
  virtual void Construct();
  void Start() override;
  // Stores the record. Before Construct there is nothing to store, and the stored record is
  // left alone.
  void Save() override;

 protected:
  void SetDefaultUserName(std::string name) { defaultUserName_ = std::move(name); }
  void SetUserInfo(LumUserInfoEntity userInfo) { userInfo_ = std::move(userInfo); }

 private:
  std::string defaultUserName_ = "You";
  std::optional<LumUserInfoEntity> userInfo_;
};

}  // namespace lb::game
