/*
 * Tests the folder by creating and removing a real file in it, and returns the first failure as
 * text.
 */
#include "app/DataFolderProbe.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/prefs/DataFolder.h"

namespace lb::game {

std::optional<std::string> DataFolderProblem(const std::filesystem::path& folder) {
  if (const lb::Status made = lb::DataFolder::Ensure(folder); !made) return made.error();
  const std::string pattern = (folder / ".lanebreaker-probe-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp writes the chosen name over the X characters, hence the mutable, null-terminated copy,
  // which unlink then reads.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return "data folder '" + folder.string() + "' cannot be written: " + std::strerror(errno);
  ::close(fd);
  ::unlink(name.data());
  return std::nullopt;
}

}  // namespace lb::game
