/*
 * Starts a headless mutter without X11 on a private session bus, with its own runtime and home
 * folders and one virtual monitor per size given. The constructor waits up to 30 s until mutter
 * exits or owns org.gnome.Mutter.RemoteDesktop. clientEnvironment then gives clients the same
 * runtime folder, display name and bus, with GTK on Wayland.
 */
#include "support/HeadlessMutter.h"

#include "platform/linux/dbus/SdBus.h"
#include "support/Eventually.h"

namespace fw {

namespace {

constexpr const char* displayName = "fw-mutter";

// Whether mutter has taken its names on the bus: the last thing it does before it takes clients.
bool serving(const std::string& bus) {
    // A new connection on each poll; true only when the call answers and the name has an owner.
    auto connection = SdBus::session(bus);
    int owned = 0;
    return connection &&
           connection
               ->call(
                   {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner"},
                   [](sd_bus_message* m) {
                       return sd_bus_message_append(m, "s", "org.gnome.Mutter.RemoteDesktop");
                   },
                   [&](sd_bus_message* m) { return sd_bus_message_read(m, "b", &owned); })
               .has_value() &&
           owned != 0;
}

} // namespace

std::string HeadlessMutter::missingTools() {
    if (!PrivateDbusSession::missingTools().empty()) {
        return PrivateDbusSession::missingTools();
    }
    return installed("mutter") ? "" : "mutter is not installed (scripts/deps.sh --tests installs it)";
}

std::unique_ptr<HeadlessMutter> HeadlessMutter::startIfInstalled(std::vector<std::string> monitors) {
    // nullptr only when tools are missing; a mutter that fails to start is still returned, with
    // failure() set.
    if (!missingTools().empty()) {
        return nullptr;
    }
    return std::make_unique<HeadlessMutter>(monitors);
}

HeadlessMutter::HeadlessMutter(const std::vector<std::string>& monitors) {
    if (!bus_.failure().empty()) {
        failure_ = bus_.failure();
        return;
    }
    const auto runtime = folder_ / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::vector<std::string> argv{"mutter",   "--headless",        "--wayland",
                                  "--no-x11", "--wayland-display", displayName};
    // {"1280x800", "1920x1080"} give two --virtual-monitor arguments; an empty list passes none.
    for (const auto& size : monitors) {
        argv.insert(argv.end(), {"--virtual-monitor", size});
    }
    // GSETTINGS_BACKEND=memory keeps settings in memory, so nothing is written to the private
    // home.
    mutter_.emplace(argv, EnvironmentOverrides{{"XDG_RUNTIME_DIR", runtime.string()},
                                               {"HOME", (folder_ / "home").string()},
                                               {"XDG_CONFIG_HOME", (folder_ / "home/.config").string()},
                                               {"XDG_DATA_HOME", (folder_ / "home/.local/share").string()},
                                               {"GSETTINGS_BACKEND", "memory"},
                                               {"DBUS_SESSION_BUS_ADDRESS", bus_.address()}});
    // The predicate is also true once mutter has exited, to stop waiting early; the running check
    // afterwards tells that apart from readiness.
    if (!eventually([&] { return !mutter_->running() || serving(bus_.address()); },
                    std::chrono::seconds(30)) ||
        !mutter_->running()) {
        failure_ = "headless mutter did not come up";
    }
}

EnvironmentOverrides HeadlessMutter::clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
            {"WAYLAND_DISPLAY", displayName},
            {"GDK_BACKEND", "wayland"},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()}};
}

} // namespace fw
