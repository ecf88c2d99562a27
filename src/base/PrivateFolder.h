#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// Makes the folder, or takes the one there, for this user alone: mode 0700, a symbolic link at the path
// refused rather than followed, and an existing folder refused unless it is this user's. For what only the
// user's own processes may reach, such as a socket. The parent must exist. The error says what and where.
tl::expected<void, std::string> ensurePrivateFolder(const std::filesystem::path& path);

// True when the process at the other end of a connected local socket runs as this process's user.
bool peerIsThisUser(int socketDescriptor);

} // namespace fw
