#include "base/MoveAside.h"

#include "base/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace fw {
namespace {

namespace fs = std::filesystem;

// Generous: a folder that already holds this many kept copies has a problem no new name will solve.
constexpr int mostCopies = 1000;

// Renames without replacing what is at `to`; 0, or the errno of the failure (EEXIST when `to` is taken).
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the flag: check, then rename. Only another process racing for the same new
    // name in the same moment could slip between the two.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

tl::expected<fs::path, std::string> moveAside(const fs::path& file) {
    for (int n = 1; n <= mostCopies; ++n) {
        fs::path aside = file;
        aside += ".unreadable";
        if (n > 1) {
            aside += "-" + std::to_string(n);
        }
        const int error = renameNoReplace(file, aside);
        if (error == 0) {
            return aside;
        }
        if (error != EEXIST) {
            return tl::unexpected(fileFailure("cannot move aside", file, error));
        }
    }
    return tl::unexpected(fileFailure("cannot move aside", file, "too many copies are kept beside it"));
}

} // namespace fw
