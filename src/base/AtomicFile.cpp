#include "base/AtomicFile.h"

#include "base/FileDescriptor.h"
#include "base/FileIo.h"
#include "base/Uuid.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;

// Leaves room below the 255-byte name limit for the prefix and the random part.
constexpr std::size_t temporaryStemBytes = 64;
// A temporary name: "." + the target's name (cut) + "." + a UUID + ".tmp".
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t uuidLength = 36;

fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The permission bits to keep: those of a regular file already at path, without the set-id and sticky
// bits, which a rewritten file must not carry over. A link or anything else is replaced by an ordinary file.
std::optional<mode_t> keptMode(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 0777;
    }
    return std::nullopt;
}

// The new content on its way to the target: a hidden file beside it (hidden, so folder walks and listings
// never take it for a real file) that is removed again unless it was renamed over the target.
class PendingFile {
public:
    explicit PendingFile(const fs::path& target)
        : target_(target)
        , path_(folderOf(target) / ("." + target.filename().string().substr(0, temporaryStemBytes) + "." +
                                    Uuid::random().toString() + std::string(temporarySuffix))) {}
    ~PendingFile() {
        fd_.close();
        if (created_ && !committed_) {
            ::unlink(path_.c_str());
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Each step returns 0 or the errno of its failure.
    int create() {
        fd_ = FileDescriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        created_ = static_cast<bool>(fd_);
        return created_ ? 0 : errno;
    }

    int write(std::string_view bytes, std::optional<mode_t> mode) {
        if (mode && ::fchmod(fd_.get(), *mode) != 0) {
            return errno;
        }
        if (const int error = writeAll(fd_.get(), bytes)) {
            return error;
        }
        if (::fsync(fd_.get()) != 0) {
            return errno;
        }
        return fd_.close();
    }

    int commit() {
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            return errno;
        }
        committed_ = true;
        syncFolder();
        return 0;
    }

private:
    // Makes the rename itself durable. The new content is in place already, so a folder that cannot be
    // synced (some file systems refuse) is no failure of the write.
    void syncFolder() const {
        FileDescriptor folder(::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder) {
            ::fsync(folder.get());
        }
    }

    fs::path target_;
    fs::path path_;
    FileDescriptor fd_;
    bool created_ = false;
    bool committed_ = false;
};

} // namespace

tl::expected<void, std::string> writeFileAtomically(const fs::path& path, std::string_view bytes) {
    if (!path.has_filename()) {
        return tl::unexpected(fileFailure("cannot write", path, EISDIR));
    }
    PendingFile pending(path);
    int error = pending.create();
    if (error == 0) {
        error = pending.write(bytes, keptMode(path));
    }
    if (error != 0) {
        return tl::unexpected(fileFailure("cannot write", path, error));
    }
    if (const int renameError = pending.commit()) {
        return tl::unexpected(fileFailure("cannot replace", path, renameError));
    }
    return {};
}

bool isAtomicWriteTemporary(const fs::path& name) {
    const std::string text = name.filename().string();
    constexpr std::size_t shortest = 2 + 1 + uuidLength + temporarySuffix.size(); // a one-letter target
    if (text.size() < shortest || !text.starts_with('.') || !text.ends_with(temporarySuffix)) {
        return false;
    }
    const std::size_t uuidStart = text.size() - temporarySuffix.size() - uuidLength;
    return text[uuidStart - 1] == '.' && Uuid::isText(std::string_view(text).substr(uuidStart, uuidLength));
}

void removeAtomicWriteLeftovers(const fs::path& folder, LeftoverSearch search) {
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (search == LeftoverSearch::folderOnly) {
            it.disable_recursion_pending();
        }
        std::error_code ignored;
        if (isAtomicWriteTemporary(it->path()) && it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& leftover : leftovers) {
        std::error_code ignored;
        fs::remove(leftover, ignored);
    }
}

} // namespace fw
