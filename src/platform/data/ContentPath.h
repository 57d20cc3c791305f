#pragma once

#include <filesystem>
#include <string_view>

#include "platform/log/Problems.h"

namespace lb {

// Whether a path written in content stays below the folder it is read from: not empty, relative,
// and without a ".." step. Only the text is looked at.
bool IsPathInside(std::string_view relative);

// `root / relative` when it stays inside `root` as written and also once symlinks are resolved,
// so that content cannot reach files elsewhere on the machine. The file itself need not exist.
// `what` names the folder in the problem ("the content root").
Result<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative,
                                            std::string_view what);

}  // namespace lb
