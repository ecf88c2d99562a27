#pragma once

#include "platform/DesktopAccess.h"
#include "platform/linux/evdev/TouchpadDiscovery.h"
#include "platform/linux/wayland/gnome/GnomeShellExtensionPoll.h"
#include "platform/linux/x11/X11Session.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// This desktop's reach as the X server and udev tell it. The server's part is asked once, as the session
// does not change under a running program. The trackpads are listed once, at the first read, and kept up to
// date from udev's announcements of devices coming and going, so a read every second costs no walk through
// udev's devices; whether each one's node can be read is looked at on every read, so joining the input group
// shows. Main thread.
// The desktop's own service the program posts through where /dev/uinput is not writable ("KWin's fake
// input"), empty where it has none or refuses the program; fix: what lets a refusing one serve it.
// uinputFailure: why a writable /dev/uinput made none of the program's own devices.
struct DesktopPosting {
    std::string service;
    std::string fix;
    std::string uinputFailure{};
};

class LinuxDesktopAccess final : public DesktopAccess {
public:
    // wayland: the compositor's name on a Wayland session, whose keyboards, mice and /dev/uinput are then
    // looked at on every read as well; gnomeShell: that compositor is GNOME Shell, whose state of
    // Fernwright's extension is asked on every read, in the background, the last answer shown;
    // posting: the desktop's own posting service (DesktopPosting), asked on every read as the desktop may
    // answer late; channel: the compositor's
    // channel for windows, displays and the pointer, empty where the program has none there;
    // channelFailure: what that channel fails at while GNOME Shell runs the extension, or, on another
    // compositor, why it does not answer, asked on every read; channelFix: what mends the latter.
    explicit LinuxDesktopAccess(X11Display display, std::optional<std::string> wayland = std::nullopt,
                                bool gnomeShell = false, std::function<DesktopPosting()> posting = {},
                                std::string channel = {}, std::function<std::string()> channelFailure = {},
                                std::string channelFix = {});

    DesktopReadings read() override;
    void enableChannel(ChannelEnabled done) override;

private:
    // The trackpads now: the first call lists them, later ones apply what udev has announced since.
    const std::vector<TouchpadNode>& trackpads();
    void take(udev_device* device);

    X11Display display_;
    std::optional<std::string> wayland_;
    std::function<DesktopPosting()> posting_;
    std::string channel_;
    std::function<std::string()> channelFailure_;
    std::string channelFix_;
    std::optional<DesktopReadings> server_;
    UdevPtr<udev> udev_;
    UdevPtr<udev_monitor> monitor_; // none where udev's announcements cannot be had: then every read lists
    std::optional<std::vector<TouchpadNode>> trackpads_;
    std::optional<GnomeShellExtensionPoll> gnomeShell_;
};

} // namespace fw
