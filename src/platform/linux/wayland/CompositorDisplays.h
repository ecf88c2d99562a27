#pragma once

#include "platform/Displays.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

// The displays of a Wayland desktop as its compositor lays out the screens, asked afresh on every call so
// that a monitor plugged in or out is seen at once. Each screen is identified by the EDID of its connector
// under the kernel's DRM folder where there is one (zeros where not, as on a virtual screen), and keeps its
// display number for as long as the program runs, also when it comes back. Any thread.
class CompositorDisplays {
public:
    explicit CompositorDisplays(CompositorWindows& channel, std::filesystem::path drm = "/sys/class/drm")
        : channel_(channel)
        , drm_(std::move(drm)) {}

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
    mutable std::mutex lock_; // guards ids_
    mutable std::map<std::string, DisplayId> ids_;
};

} // namespace fw
