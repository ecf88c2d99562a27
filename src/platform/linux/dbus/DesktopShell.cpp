/*
 * Carries out desktop actions by calling the running desktop's own services on the session bus:
 * KWin's global shortcuts on KDE, GNOME Shell's properties and dconf's writer on GNOME, and the
 * settings portal to learn the current colour preference. Each public action picks its path from
 * the family chosen at construction and answers family other with notAvailable. Every bus action
 * opens its own SdBus connection to sessionBus_, and each failure comes back as text prefixed with
 * the service that failed. KDE's colour scheme is changed by starting a command-line tool rather
 * than over the bus.
 */
#include "platform/linux/dbus/DesktopShell.h"

#include "platform/linux/ProgramOnPath.h"
#include "platform/linux/dbus/SdBus.h"

#include <glib.h>
#include <memory>
#include <string_view>

namespace fw {

namespace {

// invokeShortcut takes the shortcut's own name as KWin registers it, such as "Overview" or
// "ExposeClass", as its single string argument.
constexpr DbusMethod kwinInvokeShortcut{"org.kde.kglobalaccel", "/component/kwin",
                                        "org.kde.kglobalaccel.Component", "invokeShortcut"};
constexpr const char* gnomeShell = "org.gnome.Shell";
constexpr DbusMethod gnomeShellGet{gnomeShell, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get"};
constexpr DbusMethod gnomeShellSet{gnomeShell, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set"};
constexpr DbusMethod portalRead{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                "org.freedesktop.portal.Settings", "Read"};
constexpr DbusMethod dconfChange{"ca.desrt.dconf", "/ca/desrt/dconf/Writer/user", "ca.desrt.dconf.Writer",
                                 "Change"};

// The appearance setting's value for "prefers dark" (0 is no preference, 2 prefers light).
constexpr std::uint32_t prefersDarkValue = 1;
constexpr const char* gnomeColorSchemeKey = "/org/gnome/desktop/interface/color-scheme";

// Enters the variant at the reader's position, and the one inside it when the service wrapped the value twice
// (as the settings portal's Read does).
int enterVariant(sd_bus_message* m) {
    // Loops because a value may be wrapped more than once: after entering one variant, when its
    // contents signature is again "v", it enters the next. Returns 0 once positioned at a
    // non-variant value, or the first negative errno. The containers it enters stay open; the
    // caller reads the value and reads nothing further.
    for (;;) {
        const char* contents = nullptr;
        // peek_type with a null type pointer fetches only the contents signature of the container
        // at the cursor, which enter_container needs.
        int result = sd_bus_message_peek_type(m, nullptr, &contents);
        if (result < 0 || (result = sd_bus_message_enter_container(m, 'v', contents)) < 0) {
            return result;
        }
        if (std::string_view(contents) != "v") {
            return 0;
        }
    }
}

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};

// The change dconf's writer takes: the key's new value, in dconf's own serialised form (a{smv}).
std::unique_ptr<GVariant, VariantUnref> dconfChangeset(const char* key, const char* value) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{smv}"));
    // With a non-null value the maybe holds the string; the builder consumes the floating
    // reference of g_variant_new_string.
    g_variant_builder_add(&builder, "{smv}", key, g_variant_new_string(value));
    // g_variant_builder_end returns a floating reference; ref_sink takes it over so the
    // unique_ptr's unref frees it exactly once.
    return std::unique_ptr<GVariant, VariantUnref>(g_variant_ref_sink(g_variant_builder_end(&builder)));
}

} // namespace

tl::expected<void, std::string> DesktopShell::toggleOverview() {
    switch (desktop_.family) {
    case DesktopFamily::kde:
        return invokeKWinShortcut("Overview");
    case DesktopFamily::gnome:
        return toggleGnomeOverview();
    // Other breaks out to the shared notAvailable reply below the switch.
    case DesktopFamily::other:
        break;
    }
    return tl::unexpected(notAvailable());
}

tl::expected<void, std::string> DesktopShell::showApplicationWindows() {
    switch (desktop_.family) {
    case DesktopFamily::kde:
        return invokeKWinShortcut("ExposeClass");
    case DesktopFamily::gnome:
        // A message of its own, so the log says GNOME lacks the view rather than naming GNOME as
        // an unsupported desktop.
        return tl::unexpected(std::string("GNOME Shell has no view of one application's windows"));
    case DesktopFamily::other:
        break;
    }
    return tl::unexpected(notAvailable());
}

tl::expected<void, std::string> DesktopShell::toggleShowDesktop() {
    // Only KDE has this action; GNOME also gets notAvailable, whose text then names GNOME.
    if (desktop_.family == DesktopFamily::kde) {
        return invokeKWinShortcut("Show Desktop");
    }
    return tl::unexpected(notAvailable());
}

tl::expected<void, std::string> DesktopShell::toggleDarkMode() {
    // Family other is refused before the portal is asked, so no bus connection is opened for it.
    if (desktop_.family == DesktopFamily::other) {
        return tl::unexpected(notAvailable());
    }
    // The current preference is read from the portal for both families and its opposite written: a
    // reading of dark (1) sets light, while no preference (0) or light (2) sets dark.
    const auto dark = prefersDark();
    if (!dark) {
        return tl::unexpected(dark.error());
    }
    return desktop_.family == DesktopFamily::gnome ? setGnomeColorScheme(!*dark)
                                                   : applyKdeColorScheme(!*dark);
}

tl::expected<void, std::string> DesktopShell::invokeKWinShortcut(const char* name) {
    auto bus = SdBus::session(sessionBus_);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    return bus
        ->call(kwinInvokeShortcut, [name](sd_bus_message* m) { return sd_bus_message_append(m, "s", name); })
        .map_error([](const std::string& why) { return "KWin: " + why; });
}

tl::expected<void, std::string> DesktopShell::toggleGnomeOverview() {
    auto bus = SdBus::session(sessionBus_);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    int active = 0;
    // Reads OverviewActive, then writes its negation; and_then runs the Set only after the Get
    // succeeded, and the Set's writer captures active by value once the Get has filled it.
    auto toggled =
        bus->call(
               gnomeShellGet,
               [](sd_bus_message* m) { return sd_bus_message_append(m, "ss", gnomeShell, "OverviewActive"); },
               [&active](sd_bus_message* m) { return sd_bus_message_read(m, "v", "b", &active); })
            .and_then([&] {
                // A failed Get or Set alike comes back with the "GNOME Shell: " prefix added
                // below.
                return bus->call(gnomeShellSet, [active](sd_bus_message* m) {
                    // !active is an int 0 or 1, the form sd-bus's "b" type takes.
                    return sd_bus_message_append(m, "ssv", gnomeShell, "OverviewActive", "b", !active);
                });
            });
    return toggled.map_error([](const std::string& why) { return "GNOME Shell: " + why; });
}

tl::expected<void, std::string> DesktopShell::setGnomeColorScheme(bool dark) {
    auto bus = SdBus::session(sessionBus_);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    // GNOME's key takes "prefer-dark" or "default", so turning dark off clears the preference
    // rather than asking for light.
    const auto change = dconfChangeset(gnomeColorSchemeKey, dark ? "prefer-dark" : "default");
    return bus
        ->call(dconfChange,
               [&change](sd_bus_message* m) {
                   // The changeset goes as a byte array holding the GVariant's serialised data;
                   // change lives until the function returns, so the data stays valid through the
                   // call.
                   return sd_bus_message_append_array(m, 'y', g_variant_get_data(change.get()),
                                                      g_variant_get_size(change.get()));
               })
        .map_error([](const std::string& why) { return "dconf: " + why; });
}

tl::expected<void, std::string> DesktopShell::applyKdeColorScheme(bool dark) {
    // Looks the tool up on PATH first so a missing install is reported by name rather than as a
    // launch failure.
    const auto tool = programOnPath("plasma-apply-colorscheme");
    if (!tool) {
        return tl::unexpected(std::string("plasma-apply-colorscheme is not installed"));
    }
    // Success is reported as soon as launch returns without error; the result carries nothing of
    // what the tool does afterwards.
    const auto started = launcher_.launch(tool->string(), {dark ? "BreezeDark" : "BreezeLight"});
    if (!started) {
        return tl::unexpected(started.error());
    }
    return {};
}

tl::expected<bool, std::string> DesktopShell::prefersDark() {
    auto bus = SdBus::session(sessionBus_);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    std::uint32_t scheme = 0;
    const auto read = bus->call(
        portalRead,
        [](sd_bus_message* m) {
            // The portal's namespace and key for the appearance preference; the reply wraps the
            // uint32 in a variant inside a variant, which enterVariant unwraps.
            return sd_bus_message_append(m, "ss", "org.freedesktop.appearance", "color-scheme");
        },
        [&scheme](sd_bus_message* m) {
            const int result = enterVariant(m);
            // A negative result from enterVariant is passed on unread, so the call fails and
            // scheme is never consulted.
            return result < 0 ? result : sd_bus_message_read(m, "u", &scheme);
        });
    if (!read) {
        return tl::unexpected("cannot read the colour scheme from the desktop portal: " + read.error());
    }
    // Only 1 counts as dark; 0, 2 or any other value counts as not dark, so toggleDarkMode then
    // turns dark on.
    return scheme == prefersDarkValue;
}

std::string DesktopShell::notAvailable() const {
    // Names the desktop the environment gave, e.g. "not available on XFCE", or "this desktop" when
    // no variable named one.
    return "not available on " + (desktop_.name.empty() ? std::string("this desktop") : desktop_.name);
}

} // namespace fw
