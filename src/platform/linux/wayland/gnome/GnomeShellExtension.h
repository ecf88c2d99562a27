#pragma once

#include "platform/linux/dbus/SdBus.h"

#include <optional>
#include <string>

namespace fw {

// Fernwright's own GNOME Shell extension as GNOME Shell's extension service tells of it, and switching it on
// there. One thread at a time.
class GnomeShellExtension {
public:
    static const char* const uuid;

    // What GNOME Shell says of the extension.
    struct State {
        bool running = false;
        // Why it is not running, in words for the settings window; empty while it runs.
        std::string problem{};
        // Whether switching it on through GNOME Shell is what it lacks.
        bool enableable = false;
        // GNOME Shell did not answer in time (busy with its start, or on a loaded machine): nothing is
        // known of the extension yet.
        bool late = false;
        bool operator==(const State&) const = default;
    };

    // sessionBus: the bus to reach GNOME Shell on; empty for the user's own.
    explicit GnomeShellExtension(std::string sessionBus = {});

    // What GNOME Shell says now; a GNOME Shell that does not answer within a few seconds is late.
    State state();
    // What is known while GNOME Shell has not answered in time.
    static State lateState();
    // The state an extension info dictionary (a{sv}, as GetExtensionInfo answers and ExtensionStateChanged
    // tells) gives, read from m; the failure in sd-bus's number.
    static tl::expected<State, int> readState(sd_bus_message* m);
    // Asks GNOME Shell to enable the extension: at once where it has loaded it, at the next login where it
    // was installed after this one began. The failure in GNOME Shell's words.
    tl::expected<void, std::string> enable();

private:
    SdBus* bus();

    std::string address_;
    std::optional<SdBus> bus_;
};

} // namespace fw
