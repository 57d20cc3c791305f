#include "platform/prefs/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/log/Log.h"

namespace lb {

namespace {
std::optional<std::filesystem::path>& Configured() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Relative values are invalid for the XDG variables and are ignored, as the standard says.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}
}  // namespace

std::optional<std::filesystem::path> DataFolder::DefaultPath() {
  if (auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME")) return *dataHome / "lanebreaker";
  if (auto home = AbsoluteFromEnvironment("HOME")) return *home / ".local" / "share" / "lanebreaker";
  return std::nullopt;
}

void DataFolder::Set(std::filesystem::path folder) { Configured() = std::move(folder); }

const std::optional<std::filesystem::path>& DataFolder::Path() { return Configured(); }

void DataFolder::Reset() { Configured().reset(); }

bool DataFolder::Ensure(const std::filesystem::path& folder, std::string& error) {
  std::error_code ignored;
  if (std::filesystem::is_directory(folder, ignored)) return true;
  if (folder.empty()) {
    error = "no data folder given";
    return false;
  }
  // Parents first, each private like the folder itself; existing ones are left as they are.
  if (folder.has_parent_path() && folder.parent_path() != folder && !Ensure(folder.parent_path(), error)) {
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the folder holds private data, so say it exactly.
    ::chmod(folder.c_str(), 0700);
    return true;
  }
  if (errno != EEXIST) {
    error = "data folder '" + folder.string() + "' could not be created: " + std::strerror(errno);
    return false;
  }
  if (!std::filesystem::is_directory(folder, ignored)) {
    error = "data folder '" + folder.string() + "' exists but is not a folder";
    return false;
  }
  return true;
}

bool DataFolder::Ensure(const std::filesystem::path& folder) {
  std::string error;
  if (Ensure(folder, error)) return true;
  Log::Error("{}", error);
  return false;
}

}  // namespace lb
