/*
 * Reads files through a descriptor whose type has already been checked, and gives every file
 * failure the same message shape. openRegularFile opens without blocking and refuses anything but
 * a regular file. readStampedFile reads through that descriptor and takes its stamp from the same
 * open file; readFile is that result without the stamp. writeAll loops over short and interrupted
 * writes. Every error text is built by fileFailure, whose errno overload turns the code into the
 * system's wording.
 */
#include "base/FileIo.h"

#include "base/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fw {

tl::expected<FileDescriptor, std::string> openRegularFile(const std::filesystem::path& path) {
    // Builds the error result for either an errno value or a literal reason; the argument's type
    // picks the fileFailure overload.
    const auto failed = [&](const auto& reason) {
        return tl::unexpected(fileFailure("cannot read", path, reason));
    };
    // Non-blocking only so that opening a pipe returns at once; the type check below then refuses it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    // errno is read at once, before any other call can overwrite it.
    if (!fd) {
        return failed(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return failed(errno);
    }
    // A directory is given EISDIR, so its message uses the system's own wording for a folder
    // rather than a made-up one.
    if (S_ISDIR(info.st_mode)) {
        return failed(EISDIR);
    }
    // Pipes, sockets and devices all end here with the same text reason.
    if (!S_ISREG(info.st_mode)) {
        return failed("not a regular file");
    }
    return fd;
}

tl::expected<std::string, std::string> readFile(const std::filesystem::path& path) {
    // The stamp is dropped and only the text is moved out.
    return readStampedFile(path).map([](StampedText&& read) { return std::move(read.text); });
}

tl::expected<StampedText, std::string> readStampedFile(const std::filesystem::path& path) {
    auto fd = openRegularFile(path);
    if (!fd) {
        return tl::unexpected(fd.error());
    }
    struct stat info {};
    // Stats the descriptor, not the path, so the stamp describes the very file being read.
    if (::fstat(fd->get(), &info) != 0) {
        return tl::unexpected(fileFailure("cannot read", path, errno));
    }
    StampedText read{FileStamp::of(info), {}};
    // The size is only a capacity hint: the loop reads until read() returns 0, so a file that
    // grows meanwhile, or one that reports size 0, is still read whole.
    read.text.reserve(static_cast<std::size_t>(info.st_size));
    // Left uninitialised: read() fills what is used, and zeroing 64 KB for every file read costs more than
    // reading a small file.
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const ssize_t n = ::read(fd->get(), chunk.data(), chunk.size());
        // An interrupted read has consumed nothing and is simply tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return tl::unexpected(fileFailure("cannot read", path, errno));
        }
        if (n == 0) {
            return read;
        }
        read.text.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

// Returns 0 once every byte is written, or the errno of the failing write; bytes written before a
// failure stay written. Example: 100 bytes, write() takes 60, remove_prefix leaves 40 and the loop
// writes them.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

std::string fileFailure(std::string_view what, const std::filesystem::path& path, std::string_view reason) {
    return fmt::format("{} {}: {}", what, path.string(), reason);
}

// Turns an errno value into the system's message text and formats it like any other reason.
std::string fileFailure(std::string_view what, const std::filesystem::path& path, int error) {
    return fileFailure(what, path, std::generic_category().message(error));
}

} // namespace fw
