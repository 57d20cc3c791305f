#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/KelPrefs.h"
#include "core/KelRecordJson.h"
#include "platform/log/Log.h"

namespace lb::game {

// The preferences operations with an enum member as key (stored under the member's name),
// plus records stored as compact JSON text: KelEnumExt::SetObject(LumPrefKeys::LevelInfo, info).
class KelEnumExt {
 public:
  KelEnumExt() = delete;

  template <KelNamedEnum E>
  static bool HasKey(E key) {
    return KelPrefs::HasKey(key);
  }
  template <KelNamedEnum E>
  static void DeleteKey(E key) {
    KelPrefs::DeleteKey(key);
  }
  template <KelNamedEnum E>
  static std::int32_t GetInt(E key, std::int32_t defaultValue = 0) {
    return KelPrefs::GetInt(key, defaultValue);
  }
  template <KelNamedEnum E>
  static void SetInt(E key, std::int32_t value) {
    KelPrefs::SetInt(key, value);
  }
  template <KelNamedEnum E>
  static float GetFloat(E key, float defaultValue = 0) {
    return KelPrefs::GetFloat(key, defaultValue);
  }
  template <KelNamedEnum E>
  static void SetFloat(E key, float value) {
    KelPrefs::SetFloat(key, value);
  }
  template <KelNamedEnum E>
  static std::string GetString(E key, std::string_view defaultValue = {}) {
    return KelPrefs::GetString(key, defaultValue);
  }
  template <KelNamedEnum E>
  static void SetString(E key, std::string_view value) {
    KelPrefs::SetString(key, value);
  }
  template <KelNamedEnum E>
  static bool GetBool(E key, bool defaultValue = false) {
    return KelPrefs::GetBool(key, defaultValue);
  }
  template <KelNamedEnum E>
  static void SetBool(E key, bool value) {
    KelPrefs::SetBool(key, value);
  }
  template <KelNamedEnum E>
  static KelDateTime GetDateTime(E key, const KelDateTime& defaultValue = {}) {
    return KelPrefs::GetDateTime(key, defaultValue);
  }
  template <KelNamedEnum E>
  static void SetDateTime(E key, const KelDateTime& value) {
    KelPrefs::SetDateTime(key, value);
  }
  template <KelNamedEnum E>
  static TimeSpan GetTimeSpan(E key, TimeSpan defaultValue = {}) {
    return KelPrefs::GetTimeSpan(key, defaultValue);
  }
  template <KelNamedEnum E>
  static void SetTimeSpan(E key, TimeSpan value) {
    KelPrefs::SetTimeSpan(key, value);
  }
  template <KelNamedEnum E, KelNamedEnum V>
  static V GetEnum(E key, V defaultValue) {
    return KelPrefs::GetEnum(key, defaultValue);
  }
  template <KelNamedEnum E, KelNamedEnum V>
  static void SetEnum(E key, V value) {
    KelPrefs::SetEnum(key, value);
  }

  // Stores the record as compact JSON text (properties in the order of T::Fields()).
  template <KelNamedEnum E, KelRecord T>
  static void SetObject(E key, const T& value) {
    KelPrefs::SetString(key, KelRecordJson::Write(value));
  }

  // The stored record; none when the key is absent or empty. A text that is not a valid T
  // reads as none too, with a warning that keeps the text in the log, and the preferences that
  // hold it are copied aside once, since the caller is about to store a fresh record over it.
  template <KelRecord T, KelNamedEnum E>
  static std::optional<T> GetObject(E key) {
    std::string text = KelPrefs::GetString(key);
    auto result = KelRecordJson::Read<T>(text);
    if (result.outcome == KelRecordJson::Outcome::Record) return std::move(result.record);
    if (result.outcome == KelRecordJson::Outcome::Invalid)
      WarnInvalidRecord(KelPrefKey(key).name(), text, result.error);
    return std::nullopt;
  }

 private:
  static void WarnInvalidRecord(std::string_view key, std::string_view text, std::string_view error) {
    lb::Log::Warning(lb::LogSource{"KelPrefs"},
                     "stored record '{}' is not valid ({}); reading it as absent; it held: {}", key, error, text);
    KelPrefs::KeepCopyAside(key, "is not a valid record (" + std::string(error) + ")");
  }
};

}  // namespace lb::game
