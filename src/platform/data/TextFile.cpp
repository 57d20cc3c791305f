/*
 * Reads a regular file whole into a string, with a cap on its size. Opening by path and reading
 * are separate steps, so a descriptor opened elsewhere goes through the same checks.
 */
#include "platform/data/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lb {

Result<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
  const std::string name = file.string();
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  FileDescriptor open(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!open.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return Problems(name + ": file not found");
    return Problems(name + ": cannot open: " + std::strerror(errno));
  }
  return ReadOpenRegularFile(open, name, maxBytes);
}

Result<std::string> ReadOpenRegularFile(const FileDescriptor& open, const std::string& name, std::size_t maxBytes) {
  struct stat info {};
  // The open descriptor is examined, not the path, so the file checked is the file read even if
  // the path is replaced meanwhile.
  if (::fstat(open.get(), &info) != 0) return Problems(name + ": cannot read: " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Problems(name + ": not a regular file");
  if (static_cast<std::size_t>(info.st_size) > maxBytes)
    return Problems(name + ": larger than " + std::to_string(maxBytes) + " bytes");

  // The size may change under us; read at most one byte past the cap to tell.
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  for (;;) {
    // A full buffer does not prove the end of the file; only a read of 0 does. A 10-byte file
    // fills 10, the buffer grows to 4106, the next read gives 0 and the text is cut back to 10.
    if (filled == text.size()) {
      if (text.size() > maxBytes) return Problems(name + ": larger than " + std::to_string(maxBytes) + " bytes");
      text.resize(text.size() + 4096);
    }
    const ssize_t got = ::read(open.get(), text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Problems(name + ": cannot read: " + std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Catches a file that grew past the cap but ended before the enlarged buffer was full.
  if (filled > maxBytes) return Problems(name + ": larger than " + std::to_string(maxBytes) + " bytes");
  text.resize(filled);
  return text;
}

}  // namespace lb
