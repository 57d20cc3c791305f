/*
 * Turns each analytics call into one JSON object and hands it to the journal of the kit's world.
 * Call starts the object, the method adds its own keys, and Append logs and stores it. Enum values
 * go out as text through the NameOf overloads. Only Initialize looks at the initialized flag, so
 * the other calls are recorded whether or not it has run.
 */
#include "analytics/GameAnalyticsKit.h"

#include "analytics/AnalyticsJournal.h"
#include "analytics/KitJson.h"

namespace lb::game {

namespace {
lb::Json Call(std::string_view call) { return KitCall("game-analytics", call); }
}  // namespace

// Uses the journal of the world passed in, which need not be the current one.
GameAnalyticsKit::GameAnalyticsKit(lb::World& world) : journal_(world.Service<AnalyticsJournal>()) {}

void GameAnalyticsKit::Initialize() {
  if (initialized_) return;
  // Set before the append, so later calls add no second "initialize" line.
  initialized_ = true;
  journal_.Append(Call("initialize"));
}

void GameAnalyticsKit::SetCustomId(std::string_view userId) {
  lb::Json line = Call("custom-id");
  line["id"] = userId;
  journal_.Append(line);
}

void GameAnalyticsKit::AddAdEvent(AdAction action, AdType type, std::string_view provider, std::string_view placement) {
  journal_.Append(AdLine(action, type, provider, placement));
}

// Differs from the shorter overload by one key: noAdReason is present even when the reason is
// Undefined, and absent only when no reason was passed.
void GameAnalyticsKit::AddAdEvent(AdAction action, AdType type, std::string_view provider, std::string_view placement,
                                  AdError noAdReason) {
  lb::Json line = AdLine(action, type, provider, placement);
  line["noAdReason"] = NameOf(noAdReason);
  journal_.Append(line);
}

lb::Json GameAnalyticsKit::AdLine(AdAction action, AdType type, std::string_view provider, std::string_view placement) {
  lb::Json line = Call("ad");
  line["action"] = NameOf(action);
  line["type"] = NameOf(type);
  line["provider"] = provider;
  line["placement"] = placement;
  return line;
}

void GameAnalyticsKit::AddDesignEvent(std::string_view eventName) {
  lb::Json line = Call("design");
  line["event"] = eventName;
  journal_.Append(line);
}

// The "value" key exists only in lines from this overload, so its absence means that no value was
// given.
void GameAnalyticsKit::AddDesignEvent(std::string_view eventName, float value) {
  lb::Json line = Call("design");
  line["event"] = eventName;
  line["value"] = KitNumber(value);
  journal_.Append(line);
}

void GameAnalyticsKit::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
  lb::Json line = Call("progression");
  line["status"] = NameOf(status);
  line["progression"] = progression;
  journal_.Append(line);
}

// A score of 0 is still written: Complete, "Level2" and 0 give status "Complete", progression
// "Level2" and score 0.
void GameAnalyticsKit::AddProgressionEvent(ProgressionStatus status, std::string_view progression, std::int32_t score) {
  lb::Json line = Call("progression");
  line["status"] = NameOf(status);
  line["progression"] = progression;
  line["score"] = score;
  journal_.Append(line);
}

std::string_view GameAnalyticsKit::NameOf(AdAction value) {
  // With no default case, compilers can warn when a new enumerator is not handled. The return
  // after the switch also catches numbers cast to the enum that match no enumerator.
  switch (value) {
    case AdAction::Show: return "Show";
    case AdAction::FailedShow: return "FailedShow";
    case AdAction::Loaded: return "Loaded";
    case AdAction::Undefined: break;
  }
  return "Undefined";
}

std::string_view GameAnalyticsKit::NameOf(AdType value) {
  switch (value) {
    case AdType::Video: return "Video";
    case AdType::RewardedVideo: return "RewardedVideo";
    case AdType::Interstitial: return "Interstitial";
    case AdType::Banner: return "Banner";
    case AdType::Undefined: break;
  }
  return "Undefined";
}

std::string_view GameAnalyticsKit::NameOf(AdError value) {
  switch (value) {
    case AdError::Unknown: return "Unknown";
    case AdError::Offline: return "Offline";
    case AdError::NoFill: return "NoFill";
    case AdError::InternalError: return "InternalError";
    case AdError::InvalidRequest: return "InvalidRequest";
    case AdError::UnableToPrecache: return "UnableToPrecache";
    case AdError::Undefined: break;
  }
  return "Undefined";
}

// These texts end up in the journal file, so changing one makes new lines differ from those
// already stored.
std::string_view GameAnalyticsKit::NameOf(ProgressionStatus value) {
  switch (value) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
    case ProgressionStatus::Undefined: break;
  }
  return "Undefined";
}

}  // namespace lb::game
