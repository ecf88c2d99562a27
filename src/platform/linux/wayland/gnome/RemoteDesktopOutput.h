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
#include <vector>

namespace fw {

// Posted keys and clicks go out through the desktop's remote-desktop input, where the program has no
// virtual devices of its own. What it posts never passes the program's input taps, which read only the
// person's devices, and it cannot let go of what they hold. While a session stands, GNOME shows its
// screen-sharing indicator in the top bar, so a session is opened when something is to be posted and closed
// once nothing has been posted for a short while and nothing posted is held down. Opening one takes a while
// (mutter drops what comes right after it starts), longer than an input tap may wait for its answer, so a
// post that finds no session is kept, in order with those that come after it, and goes out on the timer
// loop once the session is open: such a post answers that it was taken, and a session that cannot be opened
// is said in the log. The remote desktop moves the pointer only by steps, from a place a Wayland client
// cannot read: a click is placed through `warp`. Any thread.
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
        // Where a session is opened and an idle one closed; it stops before the output goes.
        TimerLoop& timers;
        Warp warp; // unset: a click goes where the pointer is
    };

    explicit RemoteDesktopOutput(Parts parts);

    bool post(const std::function<bool(Posting&)>& post) override;
    // Whether posts taken are still kept for the session that is opening.
    bool keepsPosts();

private:
    class SessionPosting;
    class KeptPosting;
    // One thing a post does to the session.
    struct Step {
        enum class Kind { key, button, move };
        Kind kind;
        std::uint16_t code = 0;
        bool down = false;
        Point to{};
    };
    using Steps = std::vector<Step>;

    // Runs `post` on the open session; false when it failed or the session refused it.
    bool postNow(const std::function<bool(Posting&)>& post);
    // Keeps what `post` does until the session is open, and has it opened.
    bool keep(const std::function<bool(Posting&)>& post);
    // Opens the session and posts what was kept for it; runs on the timer loop.
    void openAndPost();
    // Closes the session once nothing has been posted for a while.
    void keepOpen();
    // Closes the session unless something was posted since `posts` or it holds something down. Runs on the
    // timer loop.
    void closeIfIdle(std::uint64_t posts);

    EventLog& log_;
    OpenSession open_;
    TimerLoop& timers_;
    Warp warp_;
    std::mutex lock_; // guards everything below
    std::unique_ptr<RemoteDesktopSession> session_;
    bool opening_ = false;           // the timer loop is opening a session
    std::vector<Steps> waiting_;     // what each post kept meanwhile does, in order
    std::set<std::uint16_t> down_;   // keys and buttons the session holds down
    std::uint64_t posts_ = 0;        // posts so far
    std::optional<TimerId> closing_; // the close of the idle session
    bool failing_ = false;           // the last open failed and said so
};

} // namespace fw
