#pragma once

#include "base/FileDescriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace fw {

// An exclusive lock on a file, held while this object lives, so that only one process of a kind runs at a
// time. The lock belongs to the open file: the system drops it when the process ends, however it ends, so a
// crash leaves no stale lock behind. The holder writes its process id into the file for the one it turns
// away.
class InstanceLock {
public:
    enum class State {
        held, // this process is the one
        heldByAnother,
        unavailable // the lock file cannot be opened or locked; see problem()
    };

    // Creates the file (mode 0600) when missing; a symbolic link there is refused, not followed.
    explicit InstanceLock(const std::filesystem::path& file);

    State state() const { return state_; }
    // When held by another: the process id that holder wrote, when it could be read.
    std::optional<pid_t> holder() const { return holder_; }
    const std::string& problem() const { return problem_; }

private:
    FileDescriptor fd_;
    State state_ = State::unavailable;
    std::optional<pid_t> holder_;
    std::string problem_;
};

} // namespace fw
