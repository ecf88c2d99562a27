#include "platform/linux/LinuxSystemPreferences.h"

#include <algorithm>

namespace fw {

namespace {

constexpr std::string_view doubleClickKey = "com.apple.mouse.doubleClickThreshold";

bool isTrackpadDomain(std::string_view domain) {
    return std::ranges::find(trackpadPreferenceDomains, domain) != trackpadPreferenceDomains.end();
}

// Whether the key is one of the swipe settings, and for which finger count.
std::optional<int> swipeFingers(std::string_view key) {
    if (key == threeFingerVertSwipeKey || key == threeFingerHorizSwipeKey) {
        return 3;
    }
    if (key == fourFingerVertSwipeKey || key == fourFingerHorizSwipeKey) {
        return 4;
    }
    return std::nullopt;
}

} // namespace

DesktopSwipes DesktopSwipes::of(const LinuxSession& session) {
    if (!session.isWayland()) {
        return {};
    }
    switch (session.compositor) {
    case LinuxSession::Compositor::gnomeShell:
        return {.threeFingers = true};
    case LinuxSession::Compositor::kwin:
        return {.fourFingers = true};
    case LinuxSession::Compositor::sway:
    case LinuxSession::Compositor::other:
        break;
    }
    return {};
}

LinuxSystemPreferences::LinuxSystemPreferences(EventLog& log, X11Display display, DesktopSwipes swipes,
                                               DoubleClick desktopDoubleClick)
    : log_(log)
    , swipes_(swipes)
    , desktopDoubleClick_(std::move(desktopDoubleClick))
    , session_(log, "Double-click speed", std::move(display)) {
    // The engine's first load reads the speed on the main thread while the program starts: the connection
    // it asks through is opened meanwhile.
    if (!desktopDoubleClick_) {
        session_.openAhead();
    }
}

// The swipe settings hold 2 where the desktop answers the swipe and 0 where it does not, as the trackpad
// settings they stand for do.
std::optional<PreferenceValue> LinuxSystemPreferences::appValue(std::string_view domain,
                                                                std::string_view key) const {
    const auto fingers = isTrackpadDomain(domain) ? swipeFingers(key) : std::nullopt;
    if (!fingers) {
        return absent();
    }
    return (*fingers == 3 ? swipes_.threeFingers : swipes_.fourFingers) ? 2.0 : 0.0;
}

std::optional<PreferenceValue> LinuxSystemPreferences::userDefault(std::string_view key) const {
    return key == doubleClickKey ? doubleClickThreshold() : absent();
}

std::optional<PreferenceValue> LinuxSystemPreferences::doubleClickThreshold() const {
    if (desktopDoubleClick_) {
        return desktopDoubleClick_();
    }
    std::lock_guard hold(lock_);
    XcbConnection* connection = session_.connection();
    if (!connection) {
        return std::nullopt;
    }
    if (!doubleClick_ || &doubleClick_->connection != connection) {
        // The daemon that takes the selection later announces itself to the root's structure.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &mask);
        doubleClick_.emplace(*connection);
    }
    // Nothing else reads this connection's events: those come since the last answer tell what changed.
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection->get())}) {
        doubleClick_->speed.handle(*event);
    }
    const auto seconds = doubleClick_->speed.seconds();
    return seconds ? std::optional<PreferenceValue>(*seconds) : std::nullopt;
}

std::optional<PreferenceValue> LinuxSystemPreferences::absent() const {
    std::call_once(told_, [this] {
        log_.append("System gestures: this system keeps no trackpad or mouse gesture preferences; "
                    "their defaults apply");
    });
    return std::nullopt;
}

} // namespace fw
