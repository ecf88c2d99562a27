#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fw {

// A folder in which nothing can be made, removed or renamed while this lives, whoever runs the test: its
// write permission is taken away, or, for root, whom permissions do not bind, the file system's immutable
// flag is set (which also keeps the folder itself from being renamed). Where neither can be done, failure()
// says why, for the test to skip with.
class LockedFolder {
public:
    explicit LockedFolder(std::filesystem::path folder)
        : folder_(std::move(folder)) {
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            return;
        }
        fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
            failure_ =
                "cannot read the file-system flags of the folder: " + std::string(std::strerror(errno));
            return;
        }
        flags |= FS_IMMUTABLE_FL;
        if (::ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0) {
            failure_ = "cannot make the folder immutable: " + std::string(std::strerror(errno));
        }
    }
    ~LockedFolder() {
        if (fd_ < 0 && ::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
            return;
        }
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // Empty when the folder is locked.
    const std::string& failure() const { return failure_; }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    std::string failure_;
};

} // namespace fw
