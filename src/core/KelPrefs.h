#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/KelDateTime.h"
#include "core/KelEnumNames.h"
#include "core/KelPrefKey.h"
#include "core/LumLevelEvents.h"
#include "platform/log/Log.h"

namespace lb::game {

// The typed facade over the engine's preferences store. Keys are strings or enum members
// (KelPrefKey). Richer types are stored as integers or text; a stored text a reader cannot
// parse is logged and reads as the default.
class KelPrefs {
 public:
  KelPrefs() = delete;

  static bool HasKey(const KelPrefKey& key);
  static void DeleteKey(const KelPrefKey& key);

  static std::int32_t GetInt(const KelPrefKey& key, std::int32_t defaultValue = 0);
  static void SetInt(const KelPrefKey& key, std::int32_t value);
  static float GetFloat(const KelPrefKey& key, float defaultValue = 0);
  static void SetFloat(const KelPrefKey& key, float value);
  static std::string GetString(const KelPrefKey& key, std::string_view defaultValue = {});
  static void SetString(const KelPrefKey& key, std::string_view value);

  // Before an unreadable stored value is replaced: keeps a copy of the preferences with it, once
  // (see lb::PrefsStore::KeepCopyAside), and warns with why.
  static void KeepCopyAside(const KelPrefKey& key, std::string_view why);

  // Stored as the integer 1 or 0; any stored integer but 0 reads as true.
  static void SetBool(const KelPrefKey& key, bool value);
  static bool GetBool(const KelPrefKey& key, bool defaultValue = false);

  // Stored as KelDateTime::ToRoundTripString().
  static void SetDateTime(const KelPrefKey& key, const KelDateTime& value);
  static KelDateTime GetDateTime(const KelPrefKey& key, const KelDateTime& defaultValue = {});

  // Stored as [-][d.]hh:mm:ss[.fffffff].
  static void SetTimeSpan(const KelPrefKey& key, TimeSpan value);
  static TimeSpan GetTimeSpan(const KelPrefKey& key, TimeSpan defaultValue = {});

  // Stored as the value's name ("A, B" for flags, the number for a value without a name).
  template <KelNamedEnum E>
  static void SetEnum(const KelPrefKey& key, E value) {
    SetString(key, KelEnumToString(value));
  }
  template <KelNamedEnum E>
  static E GetEnum(const KelPrefKey& key, E defaultValue) {
    std::string text = GetString(key);
    if (text.empty()) return defaultValue;
    if (auto value = KelEnumParse<E>(text)) return *value;
    WarnUnreadable(key, text, "an enum value");
    return defaultValue;
  }

 private:
  static void WarnUnreadable(const KelPrefKey& key, std::string_view text, std::string_view what);
};

}  // namespace lb::game
