#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/Json.h"
#include "platform/lifecycle/World.h"

namespace lb::game {

class AnalyticsJournal;

// The game-analytics service kit, as a local sink: every call becomes one journal line
// {"kit":"game-analytics","call":...}. Its enumerations carry the kit's own numbers.
class GameAnalyticsKit final : public lb::WorldService {
 public:
  enum class AdAction : std::int32_t { Undefined = 0, Show = 2, FailedShow = 3, Loaded = 6 };
  enum class AdType : std::int32_t { Undefined = 0, Video = 1, RewardedVideo = 2, Interstitial = 4, Banner = 6 };
  enum class AdError : std::int32_t {
    Undefined = 0,
    Unknown = 1,
    Offline = 2,
    NoFill = 3,
    InternalError = 4,
    InvalidRequest = 5,
    UnableToPrecache = 6,
  };
  enum class ProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

  explicit GameAnalyticsKit(lb::World& world);
  static GameAnalyticsKit& Current() { return lb::World::Current().Service<GameAnalyticsKit>(); }

  // Like the service's own kit, initialising again once it is initialised does nothing.
  void Initialize();
  bool isInitialized() const { return initialized_; }
  void SetCustomId(std::string_view userId);

  void AddAdEvent(AdAction action, AdType type, std::string_view provider, std::string_view placement);
  void AddAdEvent(AdAction action, AdType type, std::string_view provider, std::string_view placement,
                  AdError noAdReason);
  void AddDesignEvent(std::string_view eventName);
  void AddDesignEvent(std::string_view eventName, float value);
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression);
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression, std::int32_t score);

  // The kit's names, as the journal writes them; values it does not know read "Undefined".
  static std::string_view NameOf(AdAction value);
  static std::string_view NameOf(AdType value);
  static std::string_view NameOf(AdError value);
  static std::string_view NameOf(ProgressionStatus value);

 private:
  static lb::Json AdLine(AdAction action, AdType type, std::string_view provider, std::string_view placement);

  AnalyticsJournal& journal_;  // a service of the same world, made before this one, so it outlives it
  bool initialized_ = false;
};

}  // namespace lb::game
