/*
 * Makes the anonymous in-memory file a compositor maps for a keymap. It writes the text with its
 * closing NUL, then seals the file so that its size and bytes cannot change once it is handed
 * over.
 */
#include "platform/linux/wayland/KeymapFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fw {

namespace {

// Reads errno when called, so it must follow the failing system call directly.
tl::unexpected<std::string> failure(const char* what) {
    return tl::unexpected(std::string("the keymap cannot be ") + what + " (" + std::strerror(errno) + ")");
}

} // namespace

tl::expected<KeymapFile, std::string> KeymapFile::of(std::string_view text) {
    KeymapFile file{.fd =
                        FileDescriptor(::memfd_create("fernwright-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING)),
                    .size = static_cast<std::uint32_t>(text.size() + 1)};
    if (!file.fd) {
        return failure("put in memory");
    }
    // The NUL goes along: the compositor reads the mapped text as a C string.
    const std::string written(text);
    const char* at = written.c_str();
    // Writes size bytes, one more than the text, so the terminator from c_str goes along. A short
    // write moves on and loops, EINTR retries, and zero or an error fails.
    for (std::size_t left = file.size; left > 0;) {
        const ssize_t n = ::write(file.fd.get(), at, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return failure("written");
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    // F_SEAL_SEAL in the same call forbids any later seal changes; adding seals works only because
    // the file was made with MFD_ALLOW_SEALING.
    if (::fcntl(file.fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        return failure("sealed");
    }
    return file;
}

} // namespace fw
