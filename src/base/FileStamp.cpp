/*
 * Builds a FileStamp from stat results, either those a reader already holds or those fileStamp
 * gets for a path.
 */
#include "base/FileStamp.h"

#include <sys/stat.h>

namespace fw {

FileStamp FileStamp::of(const struct stat& info) {
    constexpr std::int64_t nsPerSecond = 1'000'000'000;
    // The modification time is folded into one count of nanoseconds: tv_sec 2 and tv_nsec 5 give
    // 2000000005.
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * nsPerSecond + info.st_mtim.tv_nsec};
}

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    struct stat info {};
    // Any failure, a missing file or a denied search alike, gives nothing, and errno is not kept.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp::of(info);
}

} // namespace fw
