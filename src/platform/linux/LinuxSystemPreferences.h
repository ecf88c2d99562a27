#pragma once

#include "log/EventLog.h"
#include "platform/SystemPreferences.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/XSettingsDoubleClick.h"

#include <functional>
#include <mutex>
#include <optional>

namespace fw {

// The trackpad swipes the desktop itself answers, by finger count (its overview, its workspaces).
struct DesktopSwipes {
    bool threeFingers = false;
    bool fourFingers = false;
    bool operator==(const DesktopSwipes&) const = default;

    // GNOME Shell on Wayland takes three-finger swipes, KWin on Wayland four-finger ones. An X11 window
    // manager takes none of its own, and a desktop not known here is taken to take none: a binding is
    // better left unwarned than warned falsely.
    static DesktopSwipes of(const LinuxSession& session);
};

// The system preferences the program reads, as an X11 desktop keeps them. The double-click speed
// ("com.apple.mouse.doubleClickThreshold", in seconds) comes from the settings daemon's XSETTINGS
// (Net/DoubleClickTime, in milliseconds), read again only once the server told of a change; without a daemon
// that serves it, it is absent and the reader keeps its default. The gesture preferences are those of the
// macOS trackpad and mouse settings, which Linux does not keep: they are absent, so each reader falls back to
// its default, and the first read says so in the activity log. Only the three- and four-finger swipe settings
// are answered, from what the session's desktop is known to do with such swipes. Where there is no X server
// to ask (Wayland), the desktop's own double-click setting stands in for XSETTINGS.
class LinuxSystemPreferences final : public SystemPreferences {
public:
    using DoubleClick = std::function<double()>;

    LinuxSystemPreferences(EventLog& log, X11Display display, DesktopSwipes swipes = {},
                           DoubleClick desktopDoubleClick = {});

    std::optional<PreferenceValue> appValue(std::string_view domain, std::string_view key) const override;
    std::optional<PreferenceValue> userDefault(std::string_view key) const override;

private:
    std::optional<PreferenceValue> doubleClickThreshold() const;
    std::optional<PreferenceValue> absent() const;

    EventLog& log_;
    DesktopSwipes swipes_;
    DoubleClick desktopDoubleClick_;
    mutable std::once_flag told_;
    // The speed as read over the connection it follows, which a broken one's successor replaces.
    struct Followed {
        explicit Followed(const XcbConnection& over)
            : connection(over)
            , speed(over) {}
        const XcbConnection& connection;
        XSettingsDoubleClick speed;
    };

    mutable std::mutex lock_; // guards the connection's use and doubleClick_
    mutable X11Session session_;
    mutable std::optional<Followed> doubleClick_;
};

} // namespace fw
