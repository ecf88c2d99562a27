#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <systemd/sd-bus.h>
#include <tl/expected.hpp>

namespace fw {

// One method of a service on the bus.
struct DbusMethod {
    const char* service;
    const char* path;
    const char* interface;
    const char* member;
};

// Appends a call's arguments, or reads its reply; a negative errno when the message is not as expected.
using DbusMessageStep = std::function<int(sd_bus_message*)>;

// A message's reference, dropped when it goes.
struct DbusMessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using DbusMessage = std::unique_ptr<sd_bus_message, DbusMessageUnref>;

// Frees an error's texts when the call is done with them.
struct DbusErrorGuard {
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL makes it
    ~DbusErrorGuard() { sd_bus_error_free(&error); }
};

// Reads the property `wanted` of an a{sv} into value, as sd_bus_message_read_basic reads one of that basic
// type, and reads past the others; value stays as it was where the map holds no such property of that type.
// A negative errno when the message is not as expected.
int readBasicProperty(sd_bus_message* m, std::string_view wanted, char type, void* value);

// Reads each property of an a{sv} whose value is a string or a Boolean ("true", "false") into texts, and
// reads past the others. A negative errno when the message is not as expected.
int readTextProperties(sd_bus_message* m, std::map<std::string, std::string>& texts);

// sd-bus's negative errno results in words.
std::string dbusErrnoText(int negativeErrno);

// Why a call failed: the D-Bus error's name where the bus, sd-bus or the service named one
// ("org.freedesktop.DBus.Error.UnknownMethod"), which tells who failed, and its words.
struct DbusFailure {
    std::string name{};
    std::string message{};
    bool operator==(const DbusFailure&) const = default;
};

// The failure an error reply or sd-bus's result gives: its message, or its name where it has none.
DbusFailure dbusFailure(const sd_bus_error& error, int negativeErrno);

// A connection to the bus at address, or to the default bus of the kind when address is empty; sd-bus's
// result (a negative errno when it failed).
int openDbus(const std::string& address, bool system, sd_bus** opened);

// A connection of our own to a D-Bus bus through sd-bus, for a handful of calls, each waiting for its reply
// a few seconds at most. One thread at a time.
class SdBus {
public:
    // address: the bus to reach ("unix:path=..."), or empty for the default bus of the kind.
    static tl::expected<SdBus, std::string> system(const std::string& address = {});
    static tl::expected<SdBus, std::string> session(const std::string& address = {});

    // Calls the method and waits for its reply. The failure says why in the bus's or the service's words.
    tl::expected<void, std::string> call(const DbusMethod& method, const DbusMessageStep& writeArguments = {},
                                         const DbusMessageStep& readReply = {});
    // As call, with the D-Bus error's name kept.
    tl::expected<void, DbusFailure> request(const DbusMethod& method,
                                            const DbusMessageStep& writeArguments = {},
                                            const DbusMessageStep& readReply = {});

private:
    struct Close {
        void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
    };
    explicit SdBus(sd_bus* bus)
        : bus_(bus) {}
    static tl::expected<SdBus, std::string> open(const std::string& address, bool system);

    std::unique_ptr<sd_bus, Close> bus_;
};

} // namespace fw
