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

Status DataFolder::Ensure(const std::filesystem::path& folder) {
  std::error_code ignored;
  if (std::filesystem::is_directory(folder, ignored)) return {};
  if (folder.empty()) {
    return Problems("no data folder given");
  }
  // Parents first, each private like the folder itself; existing ones are left as they are.
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (Status parent = Ensure(folder.parent_path()); !parent) return parent;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the folder holds private data, so say it exactly.
    ::chmod(folder.c_str(), 0700);
    return {};
  }
  if (errno != EEXIST) {
    return Problems("data folder '" + folder.string() + "' could not be created: " + std::strerror(errno));
  }
  if (!std::filesystem::is_directory(folder, ignored)) {
    return Problems("data folder '" + folder.string() + "' exists but is not a folder");
  }
  return {};
}

}  // namespace lb
