/*
 * Takes an exclusive, non-blocking flock on a lock file and records one of three outcomes. If the
 * lock is held here, this process's id is written into the file. If another holds it, that
 * holder's id is read back. Any other failure leaves the state unavailable and explains why in a
 * message. The id helpers use pread and pwrite at offset 0, so the file position never matters.
 */
#include "base/InstanceLock.h"

#include "base/FileIo.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace fw {

namespace {

std::optional<pid_t> readHolder(int fd) {
    char text[32] = {};
    // At most 31 bytes are read, so the buffer stays terminated; from_chars stops at the holder's
    // newline, and an empty, non-numeric or non-positive id gives nothing.
    const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    pid_t pid = 0;
    if (length <= 0 || std::from_chars(text, text + length, pid).ec != std::errc{} || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

void writeHolder(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    // The id is only a courtesy to the process turned away: a failure here changes nothing about the lock.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

} // namespace

InstanceLock::InstanceLock(const std::filesystem::path& file)
    : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (!fd_) {
        problem_ = fileFailure("cannot open", file, errno);
        return;
    }
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
        state_ = State::held;
        writeHolder(fd_.get());
        return;
    }
    // Only EWOULDBLOCK means another process holds the lock; any other flock error leaves the
    // state unavailable.
    if (errno == EWOULDBLOCK) {
        state_ = State::heldByAnother;
        holder_ = readHolder(fd_.get());
    } else {
        problem_ = fileFailure("cannot lock", file, errno);
    }
    // The descriptor stays open only while the lock is held here, since closing it would release
    // the lock.
    fd_.close();
}

} // namespace fw
