/*
 * Names the running platform and reaches the fake manager from outside the base header, which
 * KelFakeAdsManager.h itself includes.
 */
#include "analytics/KelAdsManagerBase.h"

#include "analytics/KelFakeAdsManager.h"

namespace lb::game {

// Android is tested before Linux because Android compilers define both macros.
std::string_view KelRunningPlatformName() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__linux__)
  return "Linux";
#elif defined(__APPLE__)
  return "OSX";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Unknown";
#endif
}

IKelAdsManager* KelFakeAdsManagerInstance() { return KelFakeAdsManager::Instance(); }

}  // namespace lb::game
