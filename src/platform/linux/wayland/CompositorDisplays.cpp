/*
 * Builds the monitor list afresh on each call from the channel's screens. Each screen is named and
 * identified from its connector's EDID file under drm_, else from the desktop's own identities,
 * else its hardware is left empty. Display ids come from a map keyed by connector name that only
 * grows, so a connector keeps its number across unplugging. screens() flips each rectangle against
 * the first screen's bottom edge.
 */
#include "platform/linux/wayland/CompositorDisplays.h"

#include "platform/linux/x11/Edid.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fw {

namespace {

// The kernel names a connector's folder after its card: "card0-DP-1" for the compositor's "DP-1".
std::optional<EdidIdentity> edidOf(const std::filesystem::path& drm, const std::string& connector) {
    // Opening a missing or unreadable folder sets the error code instead of throwing, and yields
    // no entries.
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(drm, unreadable)) {
        const std::string name = entry.path().filename().string();
        const auto dash = name.find('-');
        // The connector is everything after the first dash, so "card0-DP-1" matches "DP-1";
        // entries not named after a card are skipped.
        if (!name.starts_with("card") || dash == std::string::npos || name.substr(dash + 1) != connector) {
            continue;
        }
        std::ifstream file(entry.path() / "edid", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                              std::istreambuf_iterator<char>()};
        // The first matching folder decides, even when its edid file is empty or unreadable;
        // decodeEdid is then given whatever bytes were read.
        return decodeEdid(bytes);
    }
    return std::nullopt;
}

} // namespace

std::vector<DisplayId> CompositorDisplays::activeDisplays() const {
    std::vector<DisplayId> ids;
    for (const Monitor& monitor : monitors()) {
        ids.push_back(monitor.id);
    }
    return ids;
}

std::optional<Rect> CompositorDisplays::bounds(DisplayId display) const {
    const auto monitor = find(display);
    return monitor ? std::optional(monitor->screen.geometry) : std::nullopt;
}

std::optional<DisplayHardware> CompositorDisplays::hardware(DisplayId display) const {
    const auto monitor = find(display);
    return monitor ? std::optional(monitor->hardware) : std::nullopt;
}

std::vector<ScreenInfo> CompositorDisplays::screens() const {
    const auto all = monitors();
    if (all.empty()) {
        return {};
    }
    // Every rectangle is flipped against the first screen's bottom edge, so the order in which the
    // channel lists the screens matters.
    const double primaryMaxY = all.front().screen.geometry.maxY();
    std::vector<ScreenInfo> screens;
    for (const Monitor& monitor : all) {
        screens.push_back({monitor.id, monitor.name, flipScreenRect(monitor.screen.geometry, primaryMaxY),
                           flipScreenRect(monitor.screen.usableArea, primaryMaxY)});
    }
    return screens;
}

std::vector<CompositorDisplays::Monitor> CompositorDisplays::monitors() const {
    std::vector<Monitor> monitors;
    // The desktop's identities are asked at most once per call, and only when some screen has no
    // EDID.
    std::optional<std::map<std::string, MonitorIdentity>> desktops; // asked once a screen needs it
    for (const CompositorScreen& screen : channel_.screens()) {
        Monitor monitor{idOf(screen.name), screen.name, screen, {}};
        if (const auto edid = edidOf(drm_, screen.name)) {
            monitor.hardware = edid->hardware;
            monitor.name = edid->name.value_or(screen.name);
        } else if (identities_) {
            if (!desktops) {
                desktops = identities_();
            }
            if (const auto told = desktops->find(screen.name); told != desktops->end()) {
                monitor.hardware = told->second.hardware;
                // An empty name from the desktop falls back to the connector's.
                monitor.name = told->second.name.empty() ? screen.name : told->second.name;
            }
        }
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

std::optional<CompositorDisplays::Monitor> CompositorDisplays::find(DisplayId display) const {
    // Builds the whole list to find one display, so each bounds or hardware call reads the channel
    // and the EDID files again.
    auto all = monitors();
    const auto found = std::ranges::find(all, display, &Monitor::id);
    return found == all.end() ? std::nullopt : std::optional(std::move(*found));
}

DisplayId CompositorDisplays::idOf(const std::string& connector) const {
    std::lock_guard hold(lock_);
    // A new connector gets one more than the count already known: the first is 1, the second 2.
    // try_emplace leaves a known connector's id unchanged, also when it comes back after being
    // unplugged.
    return ids_.try_emplace(connector, DisplayId(ids_.size() + 1)).first->second;
}

} // namespace fw
