#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;

namespace fw {

// What tells one version of a file from another without reading it: a rewrite in place changes its size
// or modification time, an atomic replacement its inode.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // since 1970, as the file system keeps it

    static FileStamp of(const struct stat& info);
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path names now, symbolic links followed; absent when it cannot be examined.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

} // namespace fw
