#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lifecycle/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Ref.h"

namespace lb {

class PrefsQuitListener;

// The world's preferences: loaded from the configured data folder (DataFolder) when first used,
// written when asked (Save), when the application quits, when the window loses focus, and
// otherwise at most every kWriteInterval seconds of real time while there are unsaved changes.
// Never written in a frame in which nothing asks for it.
class PrefsService final : public WorldService {
 public:
  static constexpr double kWriteInterval = 3.0;  // seconds of unscaled time

  explicit PrefsService(World& world);
  ~PrefsService() override;
  PrefsService(const PrefsService&) = delete;
  PrefsService& operator=(const PrefsService&) = delete;

  bool HasKey(std::string_view key) const { return store_.HasKey(key); }
  void DeleteKey(std::string_view key) { store_.DeleteKey(key); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const {
    return store_.GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue = 0) const { return store_.GetFloat(key, defaultValue); }
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const {
    return store_.GetString(key, defaultValue);
  }
  void SetInt(std::string_view key, std::int32_t value) { store_.SetInt(key, value); }
  void SetFloat(std::string_view key, float value) { store_.SetFloat(key, value); }
  void SetString(std::string_view key, std::string_view value) { store_.SetString(key, value); }
  // See PrefsStore::KeepCopyAside.
  bool KeepCopyAside(std::string_view key, std::string_view why) { return store_.KeepCopyAside(key, why); }

  // Writes now. False (logged) when it could not be written.
  bool Save() { return store_.Save(); }
  // The window host calls this when the window loses focus.
  void OnFocusLost() { store_.SaveIfDirty(); }

  const PrefsStore& store() const { return store_; }

 private:
  friend class PrefsQuitListener;

  void OnEndOfFrame();
  void EnsureQuitListener();
  void HearQuit() { quitHeard_ = true; }
  void SaveAfterQuit();

  World& world_;
  PrefsStore store_;
  World::HookId hook_ = 0;
  Ref<PrefsQuitListener> quitListener_;
  bool quitHeard_ = false;
  double lastWriteTime_ = 0;  // unscaled seconds
};

// The current world's preferences.
inline PrefsService& Prefs() { return World::Current().Service<PrefsService>(); }

}  // namespace lb
