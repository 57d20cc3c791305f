/*
 * Turns each JSON value into one line of text, logs it, then tries to append it to a file. The
 * folder is looked up again for every line, so a change takes effect with the next one. A failed
 * append is remembered by its folder, which stops further file attempts there while logging goes
 * on.
 */
#include "analytics/AnalyticsJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/data/FileDescriptor.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"

namespace lb::game {

namespace {
constexpr lb::LogSource kLogSource{"analytics"};
}  // namespace

void AnalyticsJournal::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  // Forgetting the failure gives even the same folder another try.
  failedFolder_.reset();
}

std::optional<std::filesystem::path> AnalyticsJournal::folder() const {
  if (folder_) return folder_;
  return lb::DataFolder::Path();
}

std::optional<std::filesystem::path> AnalyticsJournal::filePath() const {
  auto where = folder();
  if (!where) return std::nullopt;
  return *where / kFileName;
}

void AnalyticsJournal::Append(const lb::Json& line) {
  // Texts come from callers; bytes that are not UTF-8 are replaced rather than thrown over.
  const std::string text = line.dump(-1, ' ', false, lb::Json::error_handler_t::replace);
  lb::Log::Info(kLogSource, "{}", text);
  auto where = folder();
  // The failure is kept as a path, not a flag, so a different folder still gets its own attempt.
  if (!where || where == failedFolder_) return;
  if (!AppendToFile(*where, text + '\n')) failedFolder_ = *where;
}

bool AnalyticsJournal::AppendToFile(const std::filesystem::path& folder, const std::string& text) {
  const std::filesystem::path file = folder / kFileName;
  auto fail = [&](const char* what, int error) {
    lb::Log::Warning(kLogSource, "cannot {} '{}': {}; analytics go to the log only", what, file.string(),
                     std::strerror(error));
    return false;
  };
  if (const lb::Status made = lb::DataFolder::Ensure(folder); !made) {
    lb::Log::Warning(kLogSource, "no folder for '{}' ({}); analytics go to the log only", file.string(), made.error());
    return false;
  }

  // Like the preferences: never through a link out of the folder, never waiting on a FIFO.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  // O_NOFOLLOW covers only the last path component, and mode 0600 applies only when the file is
  // created here.
  lb::FileDescriptor fd(::open(file.c_str(), kFlags, 0600));
  if (!fd.valid()) {
    if (errno == ELOOP) {
      lb::Log::Warning(kLogSource, "'{}' is a symbolic link; it is not followed; analytics go to the log only",
                       file.string());
      return false;
    }
    return fail("open", errno);
  }
  struct stat info {};
  // Checks the opened descriptor, not the path, so the file checked is the one written.
  if (::fstat(fd.get(), &info) != 0) return fail("check", errno);
  if (!S_ISREG(info.st_mode)) {
    lb::Log::Warning(kLogSource, "'{}' is not a regular file; analytics go to the log only", file.string());
    return false;
  }
  // One write per line keeps lines whole; loop only for the rare short write.
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd.get(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail("append to", errno);
    }
    // After a short write, go on from the first unwritten byte: 60 of 100 written leaves 40,
    // starting at offset 60.
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // Closing can report a late write error; the folder then counts as failed although the line may
  // be in the file.
  if (fd.Close() != 0) return fail("close", errno);
  return true;
}

}  // namespace lb::game
