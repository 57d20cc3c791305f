#include "core/KelPrefs.h"

#include "core/KelTimeSpanFormat.h"
#include "platform/prefs/PrefsService.h"

namespace lb::game {

bool KelPrefs::HasKey(KelPrefKey key) { return lb::Prefs().HasKey(key.name()); }
void KelPrefs::DeleteKey(KelPrefKey key) { lb::Prefs().DeleteKey(key.name()); }

std::int32_t KelPrefs::GetInt(KelPrefKey key, std::int32_t defaultValue) {
  return lb::Prefs().GetInt(key.name(), defaultValue);
}
void KelPrefs::SetInt(KelPrefKey key, std::int32_t value) { lb::Prefs().SetInt(key.name(), value); }

float KelPrefs::GetFloat(KelPrefKey key, float defaultValue) { return lb::Prefs().GetFloat(key.name(), defaultValue); }
void KelPrefs::SetFloat(KelPrefKey key, float value) { lb::Prefs().SetFloat(key.name(), value); }

std::string KelPrefs::GetString(KelPrefKey key, std::string_view defaultValue) {
  return lb::Prefs().GetString(key.name(), defaultValue);
}
void KelPrefs::SetString(KelPrefKey key, std::string_view value) { lb::Prefs().SetString(key.name(), value); }

void KelPrefs::KeepCopyAside(KelPrefKey key, std::string_view why) { lb::Prefs().KeepCopyAside(key.name(), why); }

void KelPrefs::SetBool(KelPrefKey key, bool value) { SetInt(key, value ? 1 : 0); }

bool KelPrefs::GetBool(KelPrefKey key, bool defaultValue) { return HasKey(key) ? GetInt(key) != 0 : defaultValue; }

void KelPrefs::SetDateTime(KelPrefKey key, const KelDateTime& value) { SetString(key, value.ToRoundTripString()); }

KelDateTime KelPrefs::GetDateTime(KelPrefKey key, const KelDateTime& defaultValue) {
  std::string text = GetString(key);
  if (text.empty()) return defaultValue;
  if (auto value = KelDateTime::Parse(text)) return *value;
  WarnUnreadable(key, text, "a date and time");
  return defaultValue;
}

void KelPrefs::SetTimeSpan(KelPrefKey key, TimeSpan value) { SetString(key, KelTimeSpanToString(value)); }

TimeSpan KelPrefs::GetTimeSpan(KelPrefKey key, TimeSpan defaultValue) {
  std::string text = GetString(key);
  if (text.empty()) return defaultValue;
  if (auto value = KelTimeSpanParse(text)) return *value;
  WarnUnreadable(key, text, "a time span");
  return defaultValue;
}

void KelPrefs::WarnUnreadable(const KelPrefKey& key, std::string_view text, std::string_view what) {
  lb::Log::Warning(lb::LogSource{"KelPrefs"}, "'{}' holds \"{}\", which is not {}; using the default", key.name(), text,
                   what);
}

}  // namespace lb::game
