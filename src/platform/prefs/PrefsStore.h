#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsValue.h"

namespace lb {

// The persistent key-value store of integers, floats and strings, held in memory and kept in
// one file, <folder>/prefs.json. Reading a key with another type than it holds gives the default.
// Without a folder it lives in memory only.
class PrefsStore {
 public:
  static constexpr std::string_view kFileName = "prefs.json";
  static constexpr std::string_view kCorruptSuffix = ".corrupt-";
  static constexpr std::size_t kMaximumFileBytes = 64u << 20;

  explicit PrefsStore(std::optional<std::filesystem::path> folder);

  // Reads the file, replacing what is held. A missing file is an empty store; an unreadable or
  // corrupt one is moved aside as prefs.json.corrupt-<n> with a warning, and the store starts
  // empty. Entries that cannot be read are dropped with a warning, and the file is kept aside too.
  void Load();

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  // Text that is not UTF-8 is stored with U+FFFD for the bad bytes (and a warning), as the file
  // can hold nothing else.
  void SetString(std::string_view key, std::string_view value);

  // For a caller that found the entry unreadable and is about to replace it: writes what the
  // store holds now, that entry included, as a new prefs.json.corrupt-<n> and warns with why
  // ("is not a valid level record"). Once per stored value. False when nothing was written.
  bool KeepCopyAside(std::string_view key, std::string_view why);

  const PrefsEntries& entries() const { return entries_; }
  // Changed since the last write.
  bool dirty() const { return dirty_; }
  // The file, none when in memory only.
  const std::optional<std::filesystem::path>& file() const { return file_; }

  // Writes the file now. False, with an error logged, when it failed or there is no file to
  // write (in memory only, or a corrupt file could not be moved aside and must not be lost).
  bool Save();
  bool SaveIfDirty() { return !dirty_ || Save(); }

 private:
  PrefsEntries::const_iterator Find(std::string_view key) const;
  void Set(std::string_view key, PrefsValue value);
  // Keeps the file that was read as prefs.json.corrupt-<n>; false when that failed.
  bool MoveFileAside(const std::string& why);

  std::optional<std::filesystem::path> folder_;
  std::optional<std::filesystem::path> file_;
  PrefsEntries entries_;
  std::set<std::string, std::less<>> keptAside_;  // keys whose present value has a copy aside
  bool dirty_ = false;
  bool writable_ = true;
  bool failedLastWrite_ = false;
};

}  // namespace lb
