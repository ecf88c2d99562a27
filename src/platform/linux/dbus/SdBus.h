#pragma once

#include <functional>
#include <memory>
#include <string>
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
