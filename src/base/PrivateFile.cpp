/*
 * Opens the path without following a link, checks through the descriptor that it is this user's
 * regular file, and only then narrows its mode and empties it.
 */
#include "base/PrivateFile.h"

#include "base/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

tl::expected<FileDescriptor, std::string> createPrivateFile(const std::filesystem::path& path) {
    // Not truncated on opening: a file that turns out to be someone else's keeps its content.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!fd) {
        return tl::unexpected(fileFailure("cannot create", path, errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return tl::unexpected(fileFailure("cannot create", path, errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return tl::unexpected(fileFailure("cannot create", path, "not a regular file"));
    }
    if (info.st_uid != ::geteuid()) {
        return tl::unexpected(fileFailure("cannot create", path, "the file belongs to another user"));
    }
    // The 0600 given to open applies only to a newly created file; an existing one keeps its mode
    // until fchmod, and its content is cut only after both checks pass.
    if (::fchmod(fd.get(), 0600) != 0 || ::ftruncate(fd.get(), 0) != 0) {
        return tl::unexpected(fileFailure("cannot create", path, errno));
    }
    return fd;
}

} // namespace fw
