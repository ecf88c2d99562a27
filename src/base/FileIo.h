#pragma once

#include "base/FileDescriptor.h"
#include "base/FileStamp.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// A regular file opened for reading, or "cannot read <path>: <reason>". Opening never waits (on a pipe
// nobody writes to, a device), and anything other than a regular file is refused. Read through the
// descriptor: a path checked first and opened after may name something else by then.
tl::expected<FileDescriptor, std::string> openRegularFile(const std::filesystem::path& path);

// The whole content of a regular file, or "cannot read <path>: <reason>". Anything other than a regular
// file (a folder, a pipe, a device) is refused rather than read, so a stray pipe cannot block the caller.
tl::expected<std::string, std::string> readFile(const std::filesystem::path& path);

// A file's content with the stamp of the very file read, which a path examined before or after might not
// name any more.
struct StampedText {
    FileStamp stamp;
    std::string text;
};
tl::expected<StampedText, std::string> readStampedFile(const std::filesystem::path& path);

// Writes every byte to the descriptor, going on after short writes and interruptions; returns 0 or errno.
int writeAll(int fd, std::string_view bytes);

// The one shape of every file failure message: "<what> <path>: <reason>", the reason given or that of an
// errno value.
std::string fileFailure(std::string_view what, const std::filesystem::path& path, std::string_view reason);
std::string fileFailure(std::string_view what, const std::filesystem::path& path, int error);

} // namespace fw
