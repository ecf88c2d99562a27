#pragma once

#include "base/FileDescriptor.h"

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// Creates the file, or empties the one there, and opens it for writing by this user alone: mode 0600, a
// symbolic link at the path refused rather than followed, and an existing file refused unless it is a regular
// file of this user. For files that record what the user types, which must not land where someone else put a
// link or can read along. The error says what and where.
tl::expected<FileDescriptor, std::string> createPrivateFile(const std::filesystem::path& path);

} // namespace fw
