/*
 * Reads whole files and writes them so that other readers see only complete content. Both writers
 * fill and sync a temporary file in the target's folder, then rename it and sync the folder:
 * Replace renames over the target, WriteAside to a free numbered name. MoveAside shares that
 * numbering for an existing file. The process id in the temporary's name lets
 * RemoveStaleTemporaries tell abandoned files from those still being written.
 */
#include "platform/prefs/DurableFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "platform/data/FileDescriptor.h"
#include "platform/data/TextFile.h"

namespace lb {

namespace {
constexpr std::string_view kTemporaryInfix = ".tmp-";

// Takes the error code by value, so nothing done while building the text can change it.
std::string Reason(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(error);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Syncing a file does not cover its name; a rename is sure to survive a power cut only once the
// folder is synced.
Status SyncFolder(const std::filesystem::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    return Problems(Reason("cannot open folder", folder, errno));
  }
  if (::fsync(fd.get()) != 0) {
    return Problems(Reason("cannot sync folder", folder, errno));
  }
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// On false errno holds the reason, and EEXIST must mean that the name is taken: RenameToFreeName
// then tries the next number and gives up on anything else.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: check, then rename (a race only with another writer).
  std::error_code ignored;
  if (std::filesystem::exists(to, ignored)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}
}  // namespace

DurableFile::ReadResult DurableFile::Read(const std::filesystem::path& file, std::size_t maxBytes) {
  ReadResult result;
  // Not through a link (it may lead out of the folder), and never waiting on a FIFO or device.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) {
    // The result starts out as Missing, so an absent file is reported without an error text.
    if (errno == ENOENT) return result;
    result.status = ReadStatus::Failed;
    result.error = errno == ELOOP ? "'" + file.string() + "' is a symbolic link" : Reason("cannot open", file, errno);
    return result;
  }
  auto text = ReadOpenRegularFile(fd, "'" + file.string() + "'", maxBytes);
  if (!text) {
    result.status = ReadStatus::Failed;
    result.error = text.error();
    return result;
  }
  result.status = ReadStatus::Read;
  result.bytes = std::move(*text);
  return result;
}

namespace {
// Writes and syncs a temporary file beside file; its path, or the reason it failed.
Result<std::filesystem::path> WriteTemporary(const std::filesystem::path& file, std::string_view bytes) {
  // One name per process: a writer that dies leaves one stale file, never a shared torn one.
  std::filesystem::path temporary = file;
  // Process 4242 writes "prefs.tmp-4242" for "prefs". Calls for the same file within one process
  // share that name, so they must not overlap.
  temporary += std::string(kTemporaryInfix) + std::to_string(::getpid());
  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    return Problems(Reason("cannot create", temporary, errno));
  }
  bool written = WriteAll(fd.get(), bytes);
  if (!written || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
    // The message is built before the unlink, which may overwrite errno.
    Problems failed(Reason(written ? "cannot sync" : "cannot write", temporary, errno));
    ::unlink(temporary.c_str());
    return failed;
  }
  return temporary;
}

// Renames from to "<file><suffix><n>" with n the first number from 1 not yet taken, then syncs the folder.
Result<std::filesystem::path> RenameToFreeName(const std::filesystem::path& from, const std::filesystem::path& file,
                                               std::string_view suffix) {
  constexpr int kMaximumAttempts = 100000;
  for (int n = 1; n <= kMaximumAttempts; ++n) {
    std::filesystem::path aside = file;
    aside += std::string(suffix) + std::to_string(n);
    if (RenameWithoutReplacing(from, aside)) {
      if (Status synced = SyncFolder(FolderOf(file)); !synced) return synced.problems();
      return aside;
    }
    if (errno != EEXIST) {
      return Problems(Reason("cannot rename", from, errno));
    }
  }
  return Problems("no free name to move '" + file.string() + "' aside");
}
}  // namespace

Status DurableFile::Replace(const std::filesystem::path& file, std::string_view bytes) {
  Result<std::filesystem::path> temporary = WriteTemporary(file, bytes);
  if (!temporary) return temporary.problems();
  // The temporary lies in the same folder, hence normally on the same file system, where rename
  // swaps the name in one step. The new file brings its own mode, 0600 when freshly created, not
  // that of the old one.
  if (::rename(temporary->c_str(), file.c_str()) != 0) {
    Problems failed(Reason("cannot rename over", file, errno));
    ::unlink(temporary->c_str());
    return failed;
  }
  return SyncFolder(FolderOf(file));
}

Result<std::filesystem::path> DurableFile::MoveAside(const std::filesystem::path& file, std::string_view suffix) {
  return RenameToFreeName(file, file, suffix);
}

Result<std::filesystem::path> DurableFile::WriteAside(const std::filesystem::path& file, std::string_view suffix,
                                                      std::string_view bytes) {
  Result<std::filesystem::path> temporary = WriteTemporary(file, bytes);
  if (!temporary) return temporary.problems();
  auto aside = RenameToFreeName(*temporary, file, suffix);
  // After a successful rename the temporary's name is gone, so only a failure needs this cleanup.
  if (!aside) ::unlink(temporary->c_str());
  return aside;
}

// Cleans up as far as it can and reports nothing. This process's own temporary counts as stale
// too, so call it only while no write of file is under way here.
void DurableFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
  std::string prefix = file.filename().string() + std::string(kTemporaryInfix);
  std::error_code error;
  std::filesystem::directory_iterator entries(FolderOf(file), error);
  if (error) return;
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    int pid = 0;
    const char* digits = name.data() + prefix.size();
    auto [end, parseError] = std::from_chars(digits, name.data() + name.size(), pid);
    // The whole rest of the name must be a positive number: "prefs.tmp-12x" is left alone, and
    // kill would take 0 or a negative value as a process group. Signal 0 only probes, and only
    // ESRCH proves the process gone; a refusal for lack of permission keeps the file.
    if (parseError != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
    // A live process may be writing it right now.
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace lb
