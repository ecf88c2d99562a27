#include "platform/linux/dbus/Logind.h"

#include "platform/linux/dbus/SdBus.h"

namespace fw {

namespace {

DbusMethod manager(const char* member) {
    return {"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", member};
}

tl::expected<void, std::string> callManager(const std::string& address, const char* member,
                                            const DbusMessageStep& arguments) {
    auto bus = SdBus::system(address);
    if (!bus) {
        return tl::unexpected("systemd-logind: " + bus.error());
    }
    return bus->call(manager(member), arguments).map_error([](const std::string& why) {
        return "systemd-logind: " + why;
    });
}

} // namespace

tl::expected<void, std::string> Logind::suspend() {
    // Interactive: where polkit wants the user to confirm, it may ask rather than refuse.
    return callManager(systemBus_, "Suspend",
                       [](sd_bus_message* m) { return sd_bus_message_append(m, "b", 1); });
}

tl::expected<void, std::string> Logind::lockSession() {
    // "auto" is logind's name for the caller's session, or the user's graphical one when the caller runs
    // outside any session (as a user service does).
    const std::string session = sessionId_.empty() ? "auto" : sessionId_;
    return callManager(systemBus_, "LockSession", [&session](sd_bus_message* m) {
        return sd_bus_message_append(m, "s", session.c_str());
    });
}

} // namespace fw
