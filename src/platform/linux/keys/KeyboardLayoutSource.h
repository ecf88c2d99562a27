#pragma once

#include "platform/linux/dbus/DesktopEnvironment.h"
#include "platform/linux/keys/KeyboardLayout.h"
#include "platform/linux/keys/KeyboardLayoutFeed.h"
#include "platform/linux/keys/KeyboardLayoutWatch.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Where this desktop keeps the keyboard layout, read afresh on every call: the layout a desktop tells as it
// changes (sway's), GNOME's input sources, KDE's kxkbrc with the layout KDE's keyboard daemon has in use, and
// the system's /etc/default/keyboard where the desktop sets none. With none of them, xkbcommon's default (its
// XKB_DEFAULT_* variables, else a US keyboard) applies. Any thread.
class KeyboardLayoutSource {
public:
    // KDE's keyboard daemon on the session bus: getLayout() answers the index of the layout in use, and
    // layoutChanged(index) announces a switch.
    static constexpr const char* kdeService = "org.kde.keyboard";
    static constexpr const char* kdeLayoutsPath = "/Layouts";
    static constexpr const char* kdeLayoutsInterface = "org.kde.KeyboardLayouts";

    struct Paths {
        std::filesystem::path configHome;                               // ~/.config
        std::filesystem::path systemKeyboard = "/etc/default/keyboard"; // the system's own
    };

    // feed: the layout the desktop tells, which goes before everything else while it tells one.
    KeyboardLayoutSource(DesktopFamily family, Paths paths,
                         std::shared_ptr<KeyboardLayoutFeed> feed = nullptr);

    struct Reading {
        KeyboardLayout layout;
        std::string from; // where it came from, for the log ("GNOME's input sources")
    };
    Reading read() const;

    // The files whose change may change the layout: the settings store of the desktop and the system's file.
    std::vector<std::filesystem::path> watched() const;
    // Watches those files, the feed and, on KDE, the daemon's announcements. The thread that makes it owns
    // it.
    KeyboardLayoutWatch watch() const;

private:
    DesktopFamily family_;
    Paths paths_;
    std::shared_ptr<KeyboardLayoutFeed> feed_;
};

} // namespace fw
