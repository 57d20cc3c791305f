/*
 * Holds the preferences in a sorted map and mirrors them to one JSON file. Load fills the map and
 * settles, through writable_, whether the file may be overwritten; setters and deletes change
 * memory only and raise dirty_, and Save writes the whole map and lowers it again. Find and Set
 * repair keys in the same way, so a lookup meets the key as it was stored. Load has to come before
 * the first Save, or the file would be replaced by a store that never read it.
 */
#include "platform/prefs/PrefsStore.h"

#include <cstring>
#include <utility>

#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/DurableFile.h"
#include "platform/prefs/PrefsFormat.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"Preferences"};
}  // namespace

namespace {
bool SameValue(const PrefsValue& a, const PrefsValue& b) {
  // The types are compared first because std::get<float>(b) below would throw on another
  // alternative. It also makes the integer 1 and the float 1.0 different values.
  if (a.index() != b.index()) return false;
  // Floats by their bits: NaN equals itself, -0 differs from 0.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
  if (const auto* x = std::get_if<float>(&a)) return std::memcmp(x, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

}  // namespace

PrefsEntries::const_iterator PrefsStore::Find(std::string_view key) const {
  // Keys are stored as valid UTF-8, so a key with bad bytes is looked up the way it was stored.
  if (!PrefsFormat::IsValidUtf8(key)) return entries_.find(PrefsFormat::ToValidUtf8(key));
  // std::less<> lets the map compare the view itself, so a valid key needs no string copy.
  return entries_.find(key);
}

PrefsStore::PrefsStore(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {
  // file_ is set exactly when folder_ is, which is why the code below checks file_ and then
  // dereferences folder_.
  if (folder_) file_ = *folder_ / kFileName;
}

void PrefsStore::Load() {
  entries_.clear();
  keptAside_.clear();
  dirty_ = false;
  writable_ = true;
  if (!file_) return;
  if (const Status made = DataFolder::Ensure(*folder_); !made) {
    // A file there later was never read, so writing over it could lose it.
    writable_ = false;
    Log::Error(kLogSource, "{}; changes will not be saved", made.error());
    return;
  }
  DurableFile::RemoveStaleTemporaries(*file_);

  DurableFile::ReadResult read = DurableFile::Read(*file_, kMaximumFileBytes);
  // Nothing stored yet: writable_ stays true, so the first Save creates the file.
  if (read.status == DurableFile::ReadStatus::Missing) return;
  if (read.status == DurableFile::ReadStatus::Failed) {
    MoveFileAside(read.error);
    return;
  }
  Result<PrefsDocument> document = PrefsFormat::Read(read.bytes);
  if (!document) {
    MoveFileAside(document.error());
    return;
  }
  // Moved in before MoveFileAside runs below, as its message depends on whether entries_ is empty.
  entries_ = std::move(document->entries);
  for (const auto& problem : document->badEntries) Log::Warning(kLogSource, "'{}': {}", file_->string(), problem);
  for (const auto& key : document->repairedEntries)
    Log::Warning(kLogSource, "'{}': entry '{}' held bytes that are not UTF-8; they are replaced by U+FFFD",
                 file_->string(), key);
  if (!document->badEntries.empty() || !document->repairedEntries.empty()) {
    // The readable entries go on; the original stays aside so the dropped or repaired ones are not lost.
    std::string why;
    // With 2 bad entries and 1 repaired, why becomes "2 unreadable entries dropped, 1 entries with
    // bytes that are not UTF-8 repaired".
    if (!document->badEntries.empty())
      why = std::to_string(document->badEntries.size()) + " unreadable entries dropped";
    if (!document->repairedEntries.empty())
      why += (why.empty() ? "" : ", ") + std::to_string(document->repairedEntries.size()) +
             " entries with bytes that are not UTF-8 repaired";
    MoveFileAside(why);
    // Once the file is moved aside, the readable entries exist only in memory, so the store counts
    // as changed and the next SaveIfDirty writes them. If the move failed, writable_ is false and
    // nothing is marked for saving.
    dirty_ = writable_;
  }
}

bool PrefsStore::KeepCopyAside(std::string_view key, std::string_view why) {
  auto it = Find(key);
  // A caller that meets the same unreadable entry on every read gets one copy, not one per read.
  // The mark lasts until the key gets a different value or is deleted.
  if (it == entries_.end() || keptAside_.contains(it->first)) return false;
  if (!file_ || !writable_) {
    Log::Warning(kLogSource, "entry '{}' {}; there is no file to keep it in", it->first, why);
    return false;
  }
  // Both steps end in one Result, so a folder that cannot be made and a copy that cannot be
  // written take the same error path. The copy holds the map as it is now, unsaved changes
  // included, and dirty_ is left alone.
  const Status made = DataFolder::Ensure(*folder_);
  auto aside = made ? DurableFile::WriteAside(*file_, kCorruptSuffix, PrefsFormat::Write(entries_))
                    : Result<std::filesystem::path>(made.problems());
  if (!aside) {
    Log::Error(kLogSource, "entry '{}' {}, and a copy could not be kept: {}", it->first, why, aside.error());
    return false;
  }
  // Marked only once the copy exists, so a failed attempt can be repeated.
  keptAside_.insert(it->first);
  Log::Warning(kLogSource, "entry '{}' {}; the preferences as they were are kept as '{}'", it->first, why,
               aside->string());
  return true;
}

// Needs file_ to be set. Load ignores the result, since a failure is already recorded in
// writable_, which stays false until the next Load.
bool PrefsStore::MoveFileAside(const std::string& why) {
  auto aside = DurableFile::MoveAside(*file_, kCorruptSuffix);
  if (aside) {
    Log::Warning(kLogSource, "'{}' could not be read ({}); kept as '{}', {}", file_->string(), why, aside->string(),
                 entries_.empty() ? "starting from an empty store" : "going on with the readable entries");
    return true;
  }
  // Writing now would destroy the only copy of what was stored.
  writable_ = false;
  Log::Error(kLogSource, "'{}' could not be read ({}) nor moved aside ({}); changes will not be saved", file_->string(),
             why, aside.error());
  return false;
}

bool PrefsStore::HasKey(std::string_view key) const { return Find(key) != entries_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = Find(key);
  if (it == entries_.end()) return;
  // The mark belongs to the value, so a later value under this key can get a copy of its own. This
  // has to precede the erase below, which would invalidate it->first.
  if (auto kept = keptAside_.find(it->first); kept != keptAside_.end()) keptAside_.erase(kept);
  entries_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  // keptAside_ holds only keys present in entries_, so it is empty here too and there is nothing
  // to write.
  if (entries_.empty()) return;
  entries_.clear();
  keptAside_.clear();
  dirty_ = true;
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = Find(key);
  if (it == entries_.end()) return defaultValue;
  // get_if gives null for another type, and nothing is converted: a key holding the float 3.0
  // yields defaultValue here.
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = Find(key);
  if (it == entries_.end()) return defaultValue;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = Find(key);
  if (it == entries_.end()) return std::string(defaultValue);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  if (PrefsFormat::IsValidUtf8(value)) {
    Set(key, std::string(value));
    return;
  }
  Log::Warning(kLogSource, "value of '{}' is not valid UTF-8; invalid bytes replaced", PrefsFormat::ToValidUtf8(key));
  Set(key, PrefsFormat::ToValidUtf8(value));
}

void PrefsStore::Set(std::string_view key, PrefsValue value) {
  if (!PrefsFormat::IsValidUtf8(key)) {
    Log::Warning(kLogSource, "a key is not valid UTF-8; its invalid bytes are replaced");
    // Runs at most one level deep, as the repaired key is valid. Different bad keys can meet in
    // one entry: "a" followed by byte FE and "a" followed by byte FF both become "a" with U+FFFD.
    Set(PrefsFormat::ToValidUtf8(key), std::move(value));
    return;
  }
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Setting an equal value leaves dirty_ alone, so code that sets the same value every frame
    // causes no file writes.
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
    if (auto kept = keptAside_.find(key); kept != keptAside_.end()) keptAside_.erase(kept);
  } else {
    entries_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
}

bool PrefsStore::Save() {
  // Returns without logging; dirty_ keeps its value, so the changes still count as unsaved.
  if (!file_ || !writable_) return false;
  Status written = DataFolder::Ensure(*folder_);
  if (written) written = DurableFile::Replace(*file_, PrefsFormat::Write(entries_));
  if (!written) {
    // Once per run of failures: the periodic save would repeat it every few seconds.
    if (!failedLastWrite_) Log::Error(kLogSource, "'{}' could not be saved: {}", file_->string(), written.error());
    failedLastWrite_ = true;
    return false;
  }
  // A success rearms the error message for the next run of failures.
  failedLastWrite_ = false;
  // Lowered only after the write succeeded, so a failed save is tried again by the next
  // SaveIfDirty.
  dirty_ = false;
  return true;
}

}  // namespace lb
