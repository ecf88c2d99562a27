#include "platform/linux/wayland/gnome/MutterRemoteDesktop.h"

#include <linux/input-event-codes.h>
#include <thread>

namespace fw {

namespace {

constexpr const char* service = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* sessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr DbusMethod createSession{service, "/org/gnome/Mutter/RemoteDesktop", service, "CreateSession"};

} // namespace

tl::expected<std::unique_ptr<MutterRemoteDesktop>, std::string>
MutterRemoteDesktop::open(const std::string& address, Keyboards keyboards) {
    auto bus = SdBus::session(address);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    std::string path;
    const auto created = bus->call(createSession, {}, [&](sd_bus_message* reply) {
        const char* object = nullptr;
        const int result = sd_bus_message_read(reply, "o", &object);
        if (result >= 0) {
            path = object;
        }
        return result;
    });
    if (!created) {
        return tl::unexpected(created.error());
    }
    std::unique_ptr<MutterRemoteDesktop> session(new MutterRemoteDesktop(std::move(*bus), std::move(path)));
    if (auto started = session->call("Start"); !started) {
        return tl::unexpected(started.error());
    }
    if (auto woken = session->wake(keyboards); !woken) {
        return tl::unexpected(woken.error());
    }
    std::this_thread::sleep_for(kSettle);
    return session;
}

MutterRemoteDesktop::~MutterRemoteDesktop() {
    call("Stop");
}

bool MutterRemoteDesktop::key(std::uint16_t code, bool down) {
    return call("NotifyKeyboardKeycode",
                [&](sd_bus_message* m) {
                    return sd_bus_message_append(m, "ub", std::uint32_t{code}, int{down});
                })
        .has_value();
}

bool MutterRemoteDesktop::button(std::uint16_t code, bool down) {
    return call("NotifyPointerButton",
                [&](sd_bus_message* m) {
                    return sd_bus_message_append(m, "ib", std::int32_t{code}, int{down});
                })
        .has_value();
}

tl::expected<void, std::string> MutterRemoteDesktop::wake(Keyboards keyboards) {
    for (const bool down : {true, false}) {
        if (keyboards == Keyboards::none && !key(KEY_UNKNOWN, down)) {
            return tl::unexpected(std::string("mutter refused the session's first key"));
        }
    }
    return call("NotifyPointerMotionRelative",
                [](sd_bus_message* m) { return sd_bus_message_append(m, "dd", 0.0, 0.0); });
}

tl::expected<void, std::string> MutterRemoteDesktop::call(const char* member,
                                                          const DbusMessageStep& arguments) {
    return bus_.call({service, path_.c_str(), sessionInterface, member}, arguments);
}

} // namespace fw
