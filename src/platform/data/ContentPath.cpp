/*
 * Checks that paths written in content stay below a folder, first by their text and then by where
 * they lead on disk.
 */
#include "platform/data/ContentPath.h"

#include <algorithm>
#include <system_error>

namespace lb {

bool IsPathInside(std::string_view relative) {
  const std::filesystem::path path(relative);
  // A path can have a root without being absolute, such as "C:x" on Windows, and joining it could
  // discard the folder.
  if (relative.empty() || path.is_absolute() || path.has_root_path()) return false;
  // Whole steps are compared, so "a..b" passes, while "a/../b" is refused although it would stay
  // inside.
  return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

namespace {
// By whole steps: "/a/bc" is not inside "/a/b".
bool StartsWith(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto folderEnd = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first;
  // A trailing separator of the folder shows as an empty last step.
  return folderEnd == folder.end() || (std::next(folderEnd) == folder.end() && folderEnd->empty());
}
}  // namespace

Result<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative,
                                            std::string_view what) {
  if (!IsPathInside(relative))
    return Problems("\"" + std::string(relative) + "\" is not a path inside " + std::string(what));
  std::filesystem::path file = root / std::filesystem::path(relative);
  std::error_code error;
  // The root is resolved too, since it may itself lie behind a symlink and the two paths would
  // then not compare.
  const auto realRoot = std::filesystem::weakly_canonical(root, error);
  if (error) return Problems(root.string() + ": cannot resolve: " + error.message());
  const auto realFile = std::filesystem::weakly_canonical(file, error);
  if (error) return Problems(file.string() + ": cannot resolve: " + error.message());
  if (!StartsWith(realFile, realRoot))
    return Problems(file.string() + ": leads outside " + std::string(what) + " (to " + realFile.string() + ")");
  // Returns the joined path, not the resolved one.
  return file;
}

}  // namespace lb
