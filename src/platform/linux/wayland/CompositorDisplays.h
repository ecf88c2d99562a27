#pragma once

#include "platform/Displays.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

// What the desktop itself tells of a monitor, by its connector.
struct MonitorIdentity {
    DisplayHardware hardware{};
    std::string name{};
    bool operator==(const MonitorIdentity&) const = default;
};

// The desktop's own identities of its monitors, by connector; empty when it does not answer.
using MonitorIdentities = std::function<std::map<std::string, MonitorIdentity>()>;

// The displays of a Wayland desktop as its compositor lays out the screens, asked afresh on every call so
// that a monitor plugged in or out is seen at once. Each screen is identified by the EDID of its connector
// under the kernel's DRM folder where there is one, as the X11 session identifies it, so that a profile
// finds its displays in either; else by what the desktop itself tells where it does (GNOME); else by
// zeros, as a virtual screen. A screen keeps its display number for as long as the program runs, also when
// it comes back. Any thread.
class CompositorDisplays {
public:
    explicit CompositorDisplays(CompositorWindows& channel, std::filesystem::path drm = "/sys/class/drm",
                                MonitorIdentities identities = {})
        : channel_(channel)
        , drm_(std::move(drm))
        , identities_(std::move(identities)) {}

    std::vector<DisplayId> activeDisplays() const;
    std::optional<Rect> bounds(DisplayId display) const;
    std::optional<DisplayHardware> hardware(DisplayId display) const;
    std::vector<ScreenInfo> screens() const;

private:
    struct Monitor {
        DisplayId id = 0;
        std::string name; // the product name from the EDID, else the connector's
        CompositorScreen screen;
        DisplayHardware hardware;
    };

    std::vector<Monitor> monitors() const;
    std::optional<Monitor> find(DisplayId display) const;
    DisplayId idOf(const std::string& connector) const;

    CompositorWindows& channel_;
    std::filesystem::path drm_;
    MonitorIdentities identities_;
    mutable std::mutex lock_; // guards ids_
    mutable std::map<std::string, DisplayId> ids_;
};

} // namespace fw
