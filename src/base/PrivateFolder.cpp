/*
 * Makes a folder private and checks a socket's peer, both against the effective user; the folder's
 * checks and mode change go through one descriptor rather than the path.
 */
#include "base/PrivateFolder.h"

#include "base/FileDescriptor.h"
#include "base/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

tl::expected<void, std::string> ensurePrivateFolder(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return tl::unexpected(fileFailure("cannot make", path, errno));
    }
    // Checked and tightened through the folder itself, so nothing can swap the path in between.
    const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        const int error = errno;
        // errno is kept before lstat can change it; lstat only chooses the message, naming a link
        // rather than reporting the open's bare error.
        struct stat link {};
        return tl::unexpected(::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
                                  ? fileFailure("cannot open", path, "it is a symbolic link")
                                  : fileFailure("cannot open", path, error));
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) {
        return tl::unexpected(fileFailure("cannot open", path, errno));
    }
    if (info.st_uid != ::geteuid()) {
        return tl::unexpected(fileFailure("cannot use", path, "the folder belongs to another user"));
    }
    // Any mode other than exactly 0700, such as 0755 or 0500, is reset; a folder already at 0700
    // is not touched.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) {
        return tl::unexpected(fileFailure("cannot protect", path, errno));
    }
    return {};
}

bool peerIsThisUser(int socketDescriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The size check refuses a short reply, which would leave peer.uid at the zero it was
    // initialized with.
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

} // namespace fw
