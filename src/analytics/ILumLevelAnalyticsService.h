#pragma once

namespace lb::game {

// The level analytics service. Initialization and naming come with the singleton base.
class ILumLevelAnalyticsService {
 public:
  virtual ~ILumLevelAnalyticsService() = default;
};

}  // namespace lb::game
