#pragma once

#include "platform/linux/dbus/SdBus.h"
#include "platform/linux/wayland/gnome/RemoteDesktopSession.h"

#include <chrono>
#include <memory>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// A session of mutter's remote desktop (org.gnome.Mutter.RemoteDesktop on the session bus), which GNOME
// grants a plain client without asking the person. Mutter ties the session to the connection that made it,
// so each has a connection of its own; closing it stops the session.
class MutterRemoteDesktop final : public RemoteDesktopSession {
public:
    // How long a new session is given to settle after its first events, before the caller's go out.
    static constexpr std::chrono::milliseconds kSettle{200};

    // Whether the desktop has a keyboard of its own. Without one, the session's keyboard is the seat's first:
    // the clients take it up only after its first key, which is lost to them.
    enum class Keyboards { attached, none };

    // Creates and starts a session on the bus at `address` (empty: the user's own), ready for events. The
    // failure says why in the bus's or mutter's words.
    static tl::expected<std::unique_ptr<MutterRemoteDesktop>, std::string> open(const std::string& address,
                                                                                Keyboards keyboards);

    ~MutterRemoteDesktop() override;
    MutterRemoteDesktop(const MutterRemoteDesktop&) = delete;
    MutterRemoteDesktop& operator=(const MutterRemoteDesktop&) = delete;

    bool key(std::uint16_t code, bool down) override;
    bool button(std::uint16_t code, bool down) override;

private:
    MutterRemoteDesktop(SdBus bus, std::string path)
        : bus_(std::move(bus))
        , path_(std::move(path)) {}
    tl::expected<void, std::string> call(const char* member, const DbusMessageStep& arguments = {});
    // Makes the session's first events: a move by nothing, and where no keyboard is attached a key that types
    // nothing on any layout, so that the clients take up the keyboard before the caller's keys. Never with
    // a keyboard attached: the window in front would get that key, and an X11 client reads it.
    tl::expected<void, std::string> wake(Keyboards keyboards);

    SdBus bus_;
    std::string path_;
};

} // namespace fw
