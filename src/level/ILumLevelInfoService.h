#pragma once

// The level progress service. Initialization and naming come with the singleton base.
class ILumLevelInfoService {
 public:
  virtual ~ILumLevelInfoService() = default;
};
