/*
 * Hands typed reads and writes to the engine's preferences store, with the key turned into text by
 * KelPrefKey::name(). Bools travel through the integer pair, dates and time spans through the
 * string pair. The date and time span readers share one pattern: empty text gives the default
 * quietly, readable text is parsed, and other text goes to WarnUnreadable before the default is
 * returned.
 */
#include "core/KelPrefs.h"

#include "core/KelTimeSpanFormat.h"
#include "platform/prefs/PrefsService.h"

namespace lb::game {

bool KelPrefs::HasKey(const KelPrefKey& key) { return lb::Prefs().HasKey(key.name()); }
void KelPrefs::DeleteKey(const KelPrefKey& key) { lb::Prefs().DeleteKey(key.name()); }

std::int32_t KelPrefs::GetInt(const KelPrefKey& key, std::int32_t defaultValue) {
  return lb::Prefs().GetInt(key.name(), defaultValue);
}
void KelPrefs::SetInt(const KelPrefKey& key, std::int32_t value) { lb::Prefs().SetInt(key.name(), value); }

float KelPrefs::GetFloat(const KelPrefKey& key, float defaultValue) {
  return lb::Prefs().GetFloat(key.name(), defaultValue);
}
void KelPrefs::SetFloat(const KelPrefKey& key, float value) { lb::Prefs().SetFloat(key.name(), value); }

std::string KelPrefs::GetString(const KelPrefKey& key, std::string_view defaultValue) {
  return lb::Prefs().GetString(key.name(), defaultValue);
}
void KelPrefs::SetString(const KelPrefKey& key, std::string_view value) { lb::Prefs().SetString(key.name(), value); }

void KelPrefs::KeepCopyAside(const KelPrefKey& key, std::string_view why) {
  lb::Prefs().KeepCopyAside(key.name(), why);
}

void KelPrefs::SetBool(const KelPrefKey& key, bool value) { SetInt(key, value ? 1 : 0); }

// The HasKey test keeps a missing key apart from a stored 0: with a default of true, a missing key
// reads true and a stored 0 reads false.
bool KelPrefs::GetBool(const KelPrefKey& key, bool defaultValue) {
  return HasKey(key) ? GetInt(key) != 0 : defaultValue;
}

void KelPrefs::SetDateTime(const KelPrefKey& key, const KelDateTime& value) {
  SetString(key, value.ToRoundTripString());
}

KelDateTime KelPrefs::GetDateTime(const KelPrefKey& key, const KelDateTime& defaultValue) {
  std::string text = GetString(key);
  // A missing key and a stored empty string both arrive here as empty text, so neither is logged.
  if (text.empty()) return defaultValue;
  if (auto value = KelDateTime::Parse(text)) return *value;
  WarnUnreadable(key, text, "a date and time");
  return defaultValue;
}

void KelPrefs::SetTimeSpan(const KelPrefKey& key, TimeSpan value) { SetString(key, KelTimeSpanToString(value)); }

TimeSpan KelPrefs::GetTimeSpan(const KelPrefKey& key, TimeSpan defaultValue) {
  std::string text = GetString(key);
  if (text.empty()) return defaultValue;
  if (auto value = KelTimeSpanParse(text)) return *value;
  WarnUnreadable(key, text, "a time span");
  return defaultValue;
}

// Only logs; the unreadable text stays in the store.
void KelPrefs::WarnUnreadable(const KelPrefKey& key, std::string_view text, std::string_view what) {
  lb::Log::Warning(lb::LogSource{"KelPrefs"}, "'{}' holds \"{}\", which is not {}; using the default", key.name(), text,
                   what);
}

}  // namespace lb::game
