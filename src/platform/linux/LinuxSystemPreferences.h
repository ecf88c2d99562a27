#pragma once

#include "log/EventLog.h"
#include "platform/SystemPreferences.h"
#include "platform/linux/x11/X11Session.h"

#include <functional>
#include <mutex>

namespace fw {

// The system preferences the program reads, as an X11 desktop keeps them. The double-click speed
// ("com.apple.mouse.doubleClickThreshold", in seconds) comes from the settings daemon's XSETTINGS
// (Net/DoubleClickTime, in milliseconds), read afresh each time; without a daemon that serves it, it is
// absent and the reader keeps its default. The gesture preferences are those of the macOS trackpad and mouse
// settings, which Linux does not keep: they are absent, so each reader falls back to its default, and the
// first read says so in the activity log. Where there is no X server to ask (Wayland), the desktop's own
// double-click setting stands in for XSETTINGS.
class LinuxSystemPreferences final : public SystemPreferences {
public:
    using DoubleClick = std::function<double()>;

    LinuxSystemPreferences(EventLog& log, X11Display display, DoubleClick desktopDoubleClick = {});

    std::optional<PreferenceValue> appValue(std::string_view domain, std::string_view key) const override;
    std::optional<PreferenceValue> userDefault(std::string_view key) const override;

private:
    std::optional<PreferenceValue> doubleClickThreshold() const;
    std::optional<PreferenceValue> absent() const;

    EventLog& log_;
    DoubleClick desktopDoubleClick_;
    mutable std::once_flag told_;
    mutable std::mutex lock_; // guards the connection's use
    mutable X11Session session_;
};

} // namespace fw
