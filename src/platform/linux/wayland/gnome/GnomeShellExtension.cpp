/*
 * Queries and enables the extension through GNOME Shell's extension service on the session bus.
 * state() maps GetExtensionInfo's dictionary to a State and counts a timed-out call as late rather
 * than failed. enable() falls back to listing the uuid in the enabled-extensions setting when the
 * shell refuses. The bus connection is opened on first use and kept.
 */
#include "platform/linux/wayland/gnome/GnomeShellExtension.h"

#include "platform/linux/GnomeSettings.h"
#include "platform/linux/wayland/gnome/GnomeShellReach.h"

#include <algorithm>
#include <vector>

namespace fw {

namespace {

// Every call goes to the same service, object and interface; only the method differs.
DbusMethod extensions(const char* member) {
    return {"org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", member};
}

// GNOME Shell's numbers for an extension's state.
enum : int { enabled = 1, disabled = 2, failed = 3, outOfDate = 4, initialized = 6 };

// The extension's info: its state and error, where GNOME Shell knows the extension.
int readInfo(sd_bus_message* m, std::optional<int>& state, std::string& error) {
    // Walks the a{sv} entries one by one. r stays positive while entries remain, is 0 at the end
    // and negative on any failure, and that is what the function returns.
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    while (r > 0 && (r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read(m, "s", &key)) < 0) {
            return r;
        }
        const std::string_view name = key;
        double number = 0;
        const char* text = nullptr;
        // The state comes as a double in the variant and is cut to an int; keys other than state
        // and error have their value skipped.
        if (name == "state" && sd_bus_message_read(m, "v", "d", &number) > 0) {
            state = static_cast<int>(number);
        } else if (name == "error" && sd_bus_message_read(m, "v", "s", &text) > 0) {
            error = text;
        } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
            return r;
        }
        r = sd_bus_message_exit_container(m);
    }
    return r;
}

} // namespace

const char* const GnomeShellExtension::uuid = FW_GNOME_EXTENSION_UUID;

GnomeShellExtension::GnomeShellExtension(std::string sessionBus)
    : address_(std::move(sessionBus)) {}

// bus_ stays empty after a failed open, so the next call tries to open the bus again.
SdBus* GnomeShellExtension::bus() {
    if (!bus_) {
        if (auto opened = SdBus::session(address_)) {
            bus_.emplace(std::move(*opened));
        }
    }
    return bus_ ? &*bus_ : nullptr;
}

GnomeShellExtension::State GnomeShellExtension::state() {
    State read;
    // With no bus, a failure is made in DbusFailure form so that the checks below treat it like
    // any failed call.
    const auto answer = bus() ? bus()->request(
                                    extensions("GetExtensionInfo"),
                                    [](sd_bus_message* m) { return sd_bus_message_append(m, "s", uuid); },
                                    [&](sd_bus_message* m) {
                                        auto state = readState(m);
                                        read = state.value_or(State{});
                                        // Giving back sd-bus's error number makes the request fail
                                        // when the dictionary cannot be read, and read keeps its
                                        // default.
                                        return state ? 0 : state.error();
                                    })
                              : tl::expected<void, DbusFailure>(tl::unexpected(
                                    DbusFailure{.message = "the session bus is out of reach"}));
    // Only a timeout counts as late. The failure made for a missing bus has no name and a
    // different message, so it reports as GNOME Shell not answering.
    if (!answer && reachOfFailure(answer.error()) == GnomeShellReach::late) {
        return lateState();
    }
    if (!answer) {
        return {.problem = "GNOME Shell does not answer: " + answer.error().message};
    }
    return read;
}

GnomeShellExtension::State GnomeShellExtension::lateState() {
    return {.problem =
                "GNOME Shell has not answered in time yet (it is busy with its start, or the machine is "
                "loaded)",
            .late = true};
}

tl::expected<GnomeShellExtension::State, int> GnomeShellExtension::readState(sd_bus_message* m) {
    std::optional<int> state;
    std::string error;
    if (const int r = readInfo(m, state, error); r < 0) {
        return tl::unexpected(r);
    }
    // A dictionary without a state, as for an extension GNOME Shell does not know, reads as 0 and
    // lands in default.
    switch (state.value_or(0)) {
    case enabled:
        return State{.running = true};
    case disabled:
    case initialized:
        return State{.problem = "installed but switched off", .enableable = true};
    case failed:
        return State{.problem = "GNOME Shell could not load it: " + error};
    case outOfDate:
        return State{
            .problem = "this GNOME Shell does not take the installed form (built for another GNOME version)"};
    default:
        // Installed after this login began, or not installed at all: GNOME Shell reads the folder at login.
        return State{.problem = "not loaded by GNOME Shell", .enableable = true};
    }
}

tl::expected<void, std::string> GnomeShellExtension::enable() {
    if (!bus()) {
        return tl::unexpected(std::string("the session bus is out of reach"));
    }
    // EnableExtension answers with a boolean. done stays 0 if that cannot be read.
    int done = 0;
    const auto answer = bus()->call(
        extensions("EnableExtension"), [](sd_bus_message* m) { return sd_bus_message_append(m, "s", uuid); },
        [&](sd_bus_message* m) { return sd_bus_message_read(m, "b", &done); });
    if (!answer) {
        return tl::unexpected(answer.error());
    }
    if (done) {
        return {};
    }
    // GNOME Shell refuses an extension installed after this login began: noted in its settings, it loads
    // at the next login.
    auto settings = GnomeSettings::open("org.gnome.shell");
    // Without the schema or key there is nowhere to note the extension for the next login.
    if (!settings || !settings->has("enabled-extensions")) {
        return tl::unexpected(std::string("GNOME Shell's settings are not installed"));
    }
    auto names = settings->strings("enabled-extensions");
    // The uuid is added only once, so repeated calls leave the list as it is. Success here means
    // the extension loads at the next login, not now.
    if (std::find(names.begin(), names.end(), uuid) == names.end()) {
        names.emplace_back(uuid);
        settings->setStrings("enabled-extensions", names);
    }
    return {};
}

} // namespace fw
