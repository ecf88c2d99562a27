#pragma once

#include "base/TimerLoop.h"
#include "log/EventLog.h"
#include "platform/linux/evdev/EvdevOutput.h"
#include "platform/linux/wayland/gnome/RemoteDesktopSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// Posted keys and clicks go out through the desktop's remote-desktop input, where the program has no
// virtual devices of its own. What it posts never passes the program's input taps, which read only the
// person's devices, and it cannot let go of what they hold. While a session stands, GNOME shows its
// screen-sharing indicator in the top bar, so a session is opened when something is to be posted and closed
// once nothing has been posted for a short while and nothing posted is held down. The remote desktop moves
// the pointer only by steps, from a place a Wayland client cannot read: a click is placed through `warp`.
// Any thread.
class RemoteDesktopOutput final : public EvdevOutput {
public:
    using OpenSession = std::function<tl::expected<std::unique_ptr<RemoteDesktopSession>, std::string>()>;
    // Puts the pointer on a point of the desktop; false when the desktop would not.
    using Warp = std::function<bool(Point to)>;

    // How long a session stays open after the last event posted through it.
    static constexpr double kKeptOpenSeconds = 3;

    struct Parts {
        EventLog& log;
        OpenSession open;
        // Where an idle session is closed; it stops before the output goes.
        TimerLoop& timers;
        Warp warp; // unset: a click goes where the pointer is
    };

    explicit RemoteDesktopOutput(Parts parts);

    bool post(const std::function<bool(Posting&)>& post) override;

private:
    class SessionPosting;

    // The open session, opened now if there is none; none after one log line when it cannot be.
    RemoteDesktopSession* session();
    // Closes the session unless something was posted since `posts` or it holds something down. Runs on the
    // timer loop.
    void closeIfIdle(std::uint64_t posts);

    EventLog& log_;
    OpenSession open_;
    TimerLoop& timers_;
    Warp warp_;
    std::mutex lock_; // guards everything below
    std::unique_ptr<RemoteDesktopSession> session_;
    std::set<std::uint16_t> down_;   // keys and buttons the session holds down
    std::uint64_t posts_ = 0;        // posts so far
    std::optional<TimerId> closing_; // the close of the idle session
    bool failing_ = false;           // the last open failed and said so
};

} // namespace fw
