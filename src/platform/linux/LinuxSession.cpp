/*
 * Works out the session's display server and compositor from environment variables and from who
 * owns names on the session bus, and derives the Qt settings the program puts in its environment.
 * detect takes both lookups as functions, so it can run on any variables and any bus answer.
 * ofProcess supplies the process's own variables and opens its session bus lazily, at most once,
 * on the first name asked.
 */
#include "platform/linux/LinuxSession.h"

#include "platform/linux/dbus/SdBus.h"

namespace fw {

namespace {

// The bus daemon's own method, which answers with a Boolean whether the given name has an owner.
constexpr DbusMethod nameHasOwner{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner"};

// An unset variable and one set to an empty text count alike as absent.
bool nonEmpty(const std::optional<std::string>& value) {
    return value && !value->empty();
}

} // namespace

LinuxSession LinuxSession::detect(const EnvironmentVariable& variable, const BusNameOwned& owned) {
    LinuxSession session{.desktop = desktopEnvironment(variable)};
    // Both tests must fail for X11, e.g. WAYLAND_DISPLAY="" with XDG_SESSION_TYPE="x11". Then kind
    // stays x11 and only KWin's bus name can change the compositor from other.
    if (!nonEmpty(variable("WAYLAND_DISPLAY")) && variable("XDG_SESSION_TYPE") != "wayland") {
        if (owned("org.kde.KWin")) {
            session.compositor = Compositor::kwin;
        }
        return session;
    }
    session.kind = Kind::wayland;
    // Bus names come first, so a running KWin wins even where the desktop variables name another
    // family. The desktop family is asked only when neither name is owned, and SWAYSOCK only after
    // that.
    if (owned("org.kde.KWin")) {
        session.compositor = Compositor::kwin;
    } else if (owned("org.gnome.Shell")) {
        session.compositor = Compositor::gnomeShell;
    } else if (session.desktop.family == DesktopFamily::kde) {
        session.compositor = Compositor::kwin;
    } else if (session.desktop.family == DesktopFamily::gnome) {
        session.compositor = Compositor::gnomeShell;
    } else if (auto socket = variable("SWAYSOCK"); nonEmpty(socket)) {
        session.compositor = Compositor::sway;
        // swaySocket stays empty for every compositor but sway.
        session.swaySocket = std::move(*socket);
    }
    return session;
}

LinuxSession LinuxSession::ofProcess() {
    std::optional<tl::expected<SdBus, std::string>> bus; // opened only where a name is asked for
    // The lambda keeps bus between calls. A failed open is stored as an error too, so it is not
    // retried and every later name answers false.
    return detect(processVariable, [&bus](std::string_view name) {
        if (!bus) {
            bus = SdBus::session();
        }
        // owned stays 0 unless the reply is read, so a failed call or an unreadable reply counts
        // as not owned.
        int owned = 0;
        // name is a string_view and may not end in a terminator, so it is copied for c_str in the
        // "s" argument.
        const std::string text(name);
        return *bus &&
               (*bus)
                   ->call(
                       nameHasOwner,
                       [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", text.c_str()); },
                       [&](sd_bus_message* m) { return sd_bus_message_read(m, "b", &owned); })
                   .has_value() &&
               owned != 0;
    });
}

std::string LinuxSession::compositorName() const {
    switch (compositor) {
    case Compositor::kwin:
        return "KWin";
    case Compositor::gnomeShell:
        return "GNOME Shell";
    case Compositor::sway:
        return "sway";
    case Compositor::other:
        break;
    }
    // For Compositor::other the desktop's name is used, and an empty one gives the generic phrase.
    return desktop.name.empty() ? "an unknown compositor" : desktop.name;
}

std::optional<std::string> qtPlatformPlugin(const LinuxSession& session,
                                            const EnvironmentVariable& variable) {
    if (!session.isWayland() || nonEmpty(variable("QT_QPA_PLATFORM"))) {
        return std::nullopt;
    }
    // For example, WAYLAND_DISPLAY and DISPLAY both set give "xcb", and WAYLAND_DISPLAY alone
    // gives "wayland".
    return nonEmpty(variable("DISPLAY")) ? "xcb" : "wayland";
}

std::vector<std::pair<std::string, std::string>> qtEnvironment(const LinuxSession& session,
                                                               const EnvironmentVariable& variable) {
    std::vector<std::pair<std::string, std::string>> settings;
    if (const auto plugin = qtPlatformPlugin(session, variable)) {
        settings.emplace_back("QT_QPA_PLATFORM", *plugin);
    }
    // Added only where the user left it unset or empty, so a value the user set, even "0", stands.
    if (!nonEmpty(variable("QT_RELY_ON_NET_WORKAREA_ATOM"))) {
        settings.emplace_back("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
    }
    return settings;
}

} // namespace fw
