#pragma once

namespace lb::game {

// The user record service. Initialization and naming come with the singleton base.
class ILumUserInfoService {
 public:
  virtual ~ILumUserInfoService() = default;
  virtual void Save() = 0;
};

}  // namespace lb::game
