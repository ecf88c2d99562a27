#pragma once

#include "platform/Permissions.h"
#include "platform/linux/x11/X11Session.h"

#include <functional>

namespace fw {

// On X11 no permission guards input: any client may observe it and post it, so the program is trusted
// when the session's X server offers what the tap and the poster use (XInput 2 and XTest). Off X11 it is
// never trusted, and the engine and the key echo take their "no permission" paths. Asking changes nothing.
// On Wayland (wayland set) the program is trusted when it can read a keyboard and has a way to post: devices
// of its own (ownDevices: made through /dev/uinput, which a writable node does not promise), or the desktop's
// own input service (desktopPosts: GNOME's remote desktop, KWin's fake input), asked when it matters since
// the program learns only once it has connected.
class LinuxPermissions final : public Permissions {
public:
    LinuxPermissions(EventLog& log, X11Display display, bool wayland = false,
                     std::function<bool()> desktopPosts = {}, std::function<bool()> ownDevices = {});

    bool isTrusted() const override;
    bool requestTrust() override;
    // Writes to the activity log what this session needs, since there is no settings pane to open.
    void openAccessibilitySettings() override;

private:
    bool waylandTrusted() const;

    EventLog& log_;
    mutable X11Session session_;
    bool wayland_;
    std::function<bool()> desktopPosts_;
    std::function<bool()> ownDevices_;
};

} // namespace fw
