#pragma once

namespace lb::game {

// The level progress service. Initialization and naming come with the singleton base.
class ILumLevelInfoService {
 public:
  virtual ~ILumLevelInfoService() = default;
};

}  // namespace lb::game
