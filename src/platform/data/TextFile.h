#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/data/FileDescriptor.h"
#include "platform/log/Problems.h"

namespace lb {

// The whole text of a regular file of at most maxBytes. The file is opened without blocking and
// checked before it is read, so a FIFO, a device or an endless file is refused, never waited on.
// Problems name the file.
Result<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);
// The same for a file the caller opened itself (with flags of its own); problems name it by name.
Result<std::string> ReadOpenRegularFile(const FileDescriptor& open, const std::string& name, std::size_t maxBytes);

}  // namespace lb
