#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/log/Problems.h"

namespace lb {

// Whole-file reads and crash-safe replacement of small files.
class DurableFile {
 public:
  enum class ReadStatus { Read, Missing, Failed };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string error;  // why it failed
  };
  // Only a regular file is read, never through a symbolic link and never waiting on a FIFO or
  // a device: anything else fails. Files larger than maxBytes fail to read rather than filling memory.
  static ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes);

  // Replaces file with bytes so that a crash or power cut at any moment leaves either the old
  // or the new content: a temporary file in the same folder is written and synced, renamed over
  // file, and the folder is synced. The reason when any step failed (the old file then stays as
  // it was).
  static Status Replace(const std::filesystem::path& file, std::string_view bytes);

  // Renames file to "<file><suffix><n>" with n the first number from 1 not yet taken.
  static Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view suffix);

  // Writes bytes as a new file "<file><suffix><n>" (n as for MoveAside), as durably as Replace.
  static Result<std::filesystem::path> WriteAside(const std::filesystem::path& file, std::string_view suffix,
                                                  std::string_view bytes);

  // Deletes temporary files that Replace left behind in processes that died mid-write.
  static void RemoveStaleTemporaries(const std::filesystem::path& file);
};

}  // namespace lb
