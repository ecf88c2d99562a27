#pragma once

#include "platform/linux/FileWatch.h"
#include "platform/linux/ThreadWake.h"
#include "platform/linux/keys/DesktopShortcut.h"

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace fw {

// Follows the chords KDE keeps for its shortcuts (see kdeGlobalShortcuts) while the program runs. KDE's
// shortcut daemon writes its file half a second after every change, whoever asked for it: KDE's Shortcuts
// settings, a program registering its own, a shortcut taken from another. Its bus signal of a change is
// meant only for the program whose shortcut another changed, and names that one action alone; the file
// tells every change, and whether it is written in place or replaced by a new one renamed over it.
class KdeGlobalShortcutsWatch {
public:
    using Changed = std::function<void(std::vector<DesktopShortcut>)>;

    // Tells `changed` of the chords the file lists once the watch is in force, before the constructor
    // returns, and again each time the file is written, replaced, made or removed, on a thread of the
    // watch's own, until it goes.
    KdeGlobalShortcutsWatch(std::filesystem::path configHome, Changed changed);
    ~KdeGlobalShortcutsWatch();
    KdeGlobalShortcutsWatch(const KdeGlobalShortcutsWatch&) = delete;
    KdeGlobalShortcutsWatch& operator=(const KdeGlobalShortcutsWatch&) = delete;

private:
    // Runs on the watch's own thread.
    void follow();

    std::filesystem::path configHome_;
    Changed changed_;
    FileWatch file_;
    ThreadWake stop_;
    std::thread thread_; // last: it starts once everything above is ready
};

} // namespace fw
