#pragma once

#include "platform/linux/FileWatch.h"
#include "platform/linux/ThreadWake.h"
#include "platform/linux/keys/DesktopShortcut.h"

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace fw {

// Follows the chords a desktop keeps for its shortcuts while the program runs, by the file its shortcut
// daemon writes after every change (KDE's kglobalshortcutsrc, LXQt's globalkeyshortcuts.conf, the one
// where Xfce's settings daemon keeps its keyboard shortcuts), whether written in place or replaced by a new
// one renamed over it.
class DesktopShortcutsFileWatch {
public:
    using Read = std::function<std::vector<DesktopShortcut>()>;
    using Changed = std::function<void(std::vector<DesktopShortcut>)>;

    // Tells `changed` of the chords `read` answers once the watch is in force, before the constructor
    // returns, and again each time the file is written, replaced, made or removed, on a thread of the
    // watch's own, until it goes.
    DesktopShortcutsFileWatch(const std::filesystem::path& file, Read read, Changed changed);
    ~DesktopShortcutsFileWatch();
    DesktopShortcutsFileWatch(const DesktopShortcutsFileWatch&) = delete;
    DesktopShortcutsFileWatch& operator=(const DesktopShortcutsFileWatch&) = delete;

private:
    // Runs on the watch's own thread.
    void follow();

    Read read_;
    Changed changed_;
    FileWatch file_;
    ThreadWake stop_;
    std::thread thread_; // last: it starts once everything above is ready
};

} // namespace fw
