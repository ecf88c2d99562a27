/*
 * Reads mutter's display configuration with GetCurrentState, then sends it back with
 * ApplyMonitorsConfig unchanged except for which logical monitor is primary. The reply gives the
 * serial first, then the monitors, then the logical monitors. readMonitors keeps each connector's
 * current mode id, and readLogicalMonitors keeps each logical monitor's place, scale, transform
 * and connectors. writeConfig needs both: every connector goes back with its current mode, and the
 * serial goes back with the whole state.
 */
#include "support/MutterPrimaryMonitor.h"

#include "platform/linux/dbus/SdBus.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

namespace fw {

namespace {

constexpr const char* service = "org.gnome.Mutter.DisplayConfig";
constexpr const char* path = "/org/gnome/Mutter/DisplayConfig";

// One logical monitor as read, written back as it was; connectors holds the first of each monitor
// spec's four strings.
struct LogicalMonitor {
    std::int32_t x = 0, y = 0;
    double scale = 1;
    std::uint32_t transform = 0;
    std::vector<std::string> connectors;
};

struct State {
    std::uint32_t serial = 0;
    // Only a connector with a mode flagged is-current gets an entry; if several were flagged, the
    // last one read would stay.
    std::map<std::string, std::string> currentModes; // by connector
    std::vector<LogicalMonitor> logical;
};

// Walks the monitors array: for each monitor, the four strings of its spec (the connector first),
// then for each mode its id, size, refresh and preferred scale. It skips the supported scales and
// reads is-current from the mode's properties as a boolean. It returns a negative sd-bus error, or
// what leaving the array returns.
int readMonitors(sd_bus_message* m, State& state) {
    int result = sd_bus_message_enter_container(m, 'a', "((ssss)a(siiddada{sv})a{sv})");
    // Entering returns 0 at the end of the array, which ends the loop with result 0, not an error.
    while (result >= 0 &&
           (result = sd_bus_message_enter_container(m, 'r', "(ssss)a(siiddada{sv})a{sv}")) > 0) {
        const char* names[4] = {};
        if ((result = sd_bus_message_read(m, "(ssss)", &names[0], &names[1], &names[2], &names[3])) < 0 ||
            (result = sd_bus_message_enter_container(m, 'a', "(siiddada{sv})")) < 0) {
            return result;
        }
        const std::string connector = names[0];
        while ((result = sd_bus_message_enter_container(m, 'r', "siiddada{sv}")) > 0) {
            const char* id = nullptr;
            std::int32_t width = 0, height = 0;
            double refresh = 0, preferredScale = 0;
            int current = 0;
            if ((result = sd_bus_message_read(m, "siidd", &id, &width, &height, &refresh, &preferredScale)) <
                    0 ||
                (result = sd_bus_message_skip(m, "ad")) < 0 ||
                (result = readBasicProperty(m, "is-current", 'b', &current)) < 0 ||
                (result = sd_bus_message_exit_container(m)) < 0) {
                return result;
            }
            if (current) {
                state.currentModes[connector] = id;
            }
        }
        // Leaves the modes array, skips the monitor's properties and leaves the monitor's struct,
        // in the order they were entered.
        if (result < 0 || (result = sd_bus_message_exit_container(m)) < 0 ||
            (result = sd_bus_message_skip(m, "a{sv}")) < 0 ||
            (result = sd_bus_message_exit_container(m)) < 0) {
            return result;
        }
    }
    return result < 0 ? result : sd_bus_message_exit_container(m);
}

// The primary flag is read only to pass over it; writeConfig decides the primary monitor afresh
// from the connector.
int readLogicalMonitors(sd_bus_message* m, State& state) {
    int result = sd_bus_message_enter_container(m, 'a', "(iiduba(ssss)a{sv})");
    while (result >= 0 && (result = sd_bus_message_enter_container(m, 'r', "iiduba(ssss)a{sv}")) > 0) {
        LogicalMonitor logical;
        int primary = 0;
        if ((result = sd_bus_message_read(m, "iidub", &logical.x, &logical.y, &logical.scale,
                                          &logical.transform, &primary)) < 0 ||
            (result = sd_bus_message_enter_container(m, 'a', "(ssss)")) < 0) {
            return result;
        }
        const char* names[4] = {};
        // The read returns 0 once the connector array is used up, so the loop ends without an
        // error.
        while ((result = sd_bus_message_read(m, "(ssss)", &names[0], &names[1], &names[2], &names[3])) > 0) {
            logical.connectors.emplace_back(names[0]);
        }
        if (result < 0 || (result = sd_bus_message_exit_container(m)) < 0 ||
            (result = sd_bus_message_skip(m, "a{sv}")) < 0 ||
            (result = sd_bus_message_exit_container(m)) < 0) {
            return result;
        }
        state.logical.push_back(std::move(logical));
    }
    return result < 0 ? result : sd_bus_message_exit_container(m);
}

// Appends the serial and the method 1 (temporary), then each logical monitor with its connectors,
// and finally empty global properties. For example, with logical monitors {Meta-0} and {Meta-1}
// and primary "Meta-1", the first goes out with primary false and the second with true.
int writeConfig(sd_bus_message* m, const State& state, const std::string& primary) {
    constexpr std::uint32_t temporary = 1;
    int result = sd_bus_message_append(m, "uu", state.serial, temporary);
    if (result < 0 || (result = sd_bus_message_open_container(m, 'a', "(iiduba(ssa{sv}))")) < 0) {
        return result;
    }
    for (const LogicalMonitor& logical : state.logical) {
        // A connector in no logical monitor leaves every logical monitor non-primary.
        const bool isPrimary = std::ranges::count(logical.connectors, primary) > 0;
        if ((result = sd_bus_message_open_container(m, 'r', "iiduba(ssa{sv})")) < 0 ||
            (result = sd_bus_message_append(m, "iidub", logical.x, logical.y, logical.scale,
                                            logical.transform, isPrimary)) < 0 ||
            (result = sd_bus_message_open_container(m, 'a', "(ssa{sv})")) < 0) {
            return result;
        }
        for (const std::string& connector : logical.connectors) {
            const auto mode = state.currentModes.find(connector);
            if (mode == state.currentModes.end()) {
                // A connector with no current mode stops building the message with -EINVAL.
                return -EINVAL;
            }
            // The trailing 0 is the element count of the mode's property dictionary, which leaves
            // it empty.
            if ((result = sd_bus_message_append(m, "(ssa{sv})", connector.c_str(), mode->second.c_str(), 0)) <
                0) {
                return result;
            }
        }
        // Closes the connector array, then the logical monitor's struct.
        if ((result = sd_bus_message_close_container(m)) < 0 ||
            (result = sd_bus_message_close_container(m)) < 0) {
            return result;
        }
    }
    if ((result = sd_bus_message_close_container(m)) < 0) {
        return result;
    }
    return sd_bus_message_append(m, "a{sv}", 0);
}

} // namespace

tl::expected<void, std::string> makeMutterPrimary(const std::string& sessionBus,
                                                  const std::string& connector) {
    auto bus = SdBus::session(sessionBus);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    State state;
    // The lambda fills state. The second call uses state, so the two calls must run in this order.
    const auto read = bus->call({service, path, service, "GetCurrentState"}, {}, [&](sd_bus_message* m) {
        int result = sd_bus_message_read(m, "u", &state.serial);
        if (result < 0 || (result = readMonitors(m, state)) < 0) {
            return result;
        }
        return readLogicalMonitors(m, state);
    });
    // A failed read is returned as the bus worded it, and nothing is written.
    if (!read) {
        return read;
    }
    return bus->call({service, path, service, "ApplyMonitorsConfig"},
                     [&](sd_bus_message* m) { return writeConfig(m, state, connector); });
}

} // namespace fw
