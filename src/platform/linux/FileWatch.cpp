/*
 * Watches the folders of the given files with one inotify descriptor and, when asked, drains its
 * pending events, matching each event's name against the files' names. Events in any watched
 * folder wake a poller of fd, but changed only answers true for the listed names.
 */
#include "platform/linux/FileWatch.h"

#include <algorithm>
#include <array>
#include <sys/inotify.h>
#include <unistd.h>

namespace fw {

FileWatch::FileWatch(std::vector<std::filesystem::path> files)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , files_(std::move(files)) {
    std::vector<std::filesystem::path> folders;
    for (const auto& file : files_) {
        folders.push_back(file.parent_path());
    }
    std::sort(folders.begin(), folders.end());
    // Files sharing a folder get one watch for it.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders) {
        // With no inotify descriptor no folder is watched; adding a watch on a missing folder
        // fails and is ignored.
        if (fd_) {
            ::inotify_add_watch(fd_.get(), folder.c_str(),
                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MODIFY);
        }
    }
}

bool FileWatch::changed() {
    bool touched = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    // Reads until the non-blocking descriptor has nothing left, so one call takes every pending
    // event and fd is not readable again until a new one.
    for (ssize_t got = 0; fd_ && (got = ::read(fd_.get(), buffer.data(), buffer.size())) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // An event without a name matches no file; names are compared without folders, so a
            // listed name counts in any watched folder.
            const std::string name = event->len > 0 ? event->name : "";
            touched = touched || std::any_of(files_.begin(), files_.end(),
                                             [&](const auto& file) { return file.filename() == name; });
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return touched;
}

} // namespace fw
