#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// What was found out about this desktop's reach: the session's X server, its input extensions and the
// trackpads' event nodes; on Wayland, the keyboards' and mice's event nodes and /dev/uinput.
struct DesktopReadings {
    // The X server's display name; none where the session has no X server of its own (Wayland, a console).
    std::optional<std::string> display{};
    // Why there is no X server to talk to: the session's reason, or the server's refusal.
    std::string displayProblem{};
    // The XInput version the server agreed on ("2.3"); none without the extension.
    std::optional<std::string> xinput{};
    bool xinputUsable = false; // 2.2 or later: raw events and touch
    bool xtest = false;
    std::size_t trackpads = 0;
    std::size_t readableTrackpads = 0;
    // A Wayland session: its compositor's name ("KWin"); none elsewhere. The facts below are read only there.
    std::optional<std::string> wayland{};
    std::size_t keyboards = 0;
    std::size_t readableKeyboards = 0;
    std::size_t mice = 0;
    std::size_t readableMice = 0;
    bool uinputWritable = false;
    // Why a writable /dev/uinput made none of the program's own devices, as a clause ("no devices can be made
    // through it (…)"); empty where it made them or is not writable.
    std::string uinputFailure{};
    // The desktop's own service that posts keys and clicks where /dev/uinput is not writable ("GNOME's remote
    // desktop"); empty where it has none.
    std::string postingService{};
    // What lets the desktop's own posting service serve the program where it refuses it (KWin offers its fake
    // input only to an executable a desktop entry names); empty where it serves or there is none.
    std::string postingServiceFix{};
    // The compositor's window channel by name ("Fernwright's GNOME Shell extension"); empty where the program
    // has none for this compositor.
    std::string channel{};
    std::string channelProblem{};   // why the channel does not answer; empty when it does
    bool channelEnableable = false; // DesktopAccess::enableChannel switches it on
    bool channelLate = false;       // the compositor did not answer in time: nothing to mend
    // What mends the channel's problem where the platform knows it (sway's socket names a sway that is
    // gone); empty where the settings window's own steps apply.
    std::string channelFix{};

    bool operator==(const DesktopReadings&) const = default;
};

// What this desktop lets the program reach, read afresh on every call, for the settings window. Main thread.
class DesktopAccess {
public:
    virtual ~DesktopAccess() = default;
    // How switching the channel on went; the failure says why not.
    using ChannelEnabled = std::function<void(tl::expected<void, std::string>)>;

    virtual DesktopReadings read() = 0;
    // Switches the compositor's window channel on where the program can, without holding up the caller, as
    // the compositor may be slow to answer: done hears the outcome, on any thread.
    virtual void enableChannel(ChannelEnabled done) {
        done(tl::unexpected(std::string("This desktop's channel cannot be switched on from Fernwright.")));
    }
};

} // namespace fw
