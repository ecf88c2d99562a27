#pragma once

#include "base/FileDescriptor.h"

#include <filesystem>
#include <vector>

namespace fw {

// Notices when any of a few files is written, replaced, made or removed. It watches their folders, since
// settings stores replace a file by renaming a new one over it. Folders that do not exist are not watched.
class FileWatch {
public:
    explicit FileWatch(std::vector<std::filesystem::path> files);

    // Readable when something happened in a watched folder; -1 where the system gives no watch.
    int fd() const { return fd_.get(); }
    // Takes what happened since the last call; true when one of the files was touched.
    bool changed();

private:
    FileDescriptor fd_;
    std::vector<std::filesystem::path> files_;
};

} // namespace fw
