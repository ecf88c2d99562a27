#pragma once

#include "base/ThreadTimerLoop.h"
#include "platform/linux/wayland/gnome/GnomeShellExtension.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace fw {

// What GNOME Shell last said of Fernwright's extension, for the settings window, which reads it every second:
// GNOME Shell is asked on a thread of the poll's own, so that a shell slow to answer (busy with its start,
// paused, on a loaded machine) never holds up the window. Main thread.
class GnomeShellExtensionPoll {
public:
    // How long the first read waits for GNOME Shell's first answer, which a shell that is not busy gives at
    // once: the window opens with the truth rather than a guess.
    static constexpr auto firstAnswerWait = std::chrono::milliseconds(300);

    // sessionBus: the bus to reach GNOME Shell on; empty for the user's own.
    explicit GnomeShellExtensionPoll(std::string sessionBus = {});

    // The last answer, late while there is none yet; GNOME Shell is asked again unless a question is on
    // its way already.
    GnomeShellExtension::State state();
    // Hears how switching the extension on went, on the poll's own thread.
    using Enabled = std::function<void(tl::expected<void, std::string>)>;

    // Switches the extension on, on the poll's own thread, so that a GNOME Shell slow to answer holds up no
    // window: done hears the outcome once the state it left is the last answer, a success where that state
    // shows the extension running.
    void enable(Enabled done);

private:
    // The poll's thread, made at first use.
    ThreadTimerLoop& asks();
    // On the poll's own thread: the answer, kept as the last.
    GnomeShellExtension::State ask();

    GnomeShellExtension extension_; // the poll thread's
    std::mutex lock_;               // guards everything below up to the thread
    std::condition_variable answered_;
    std::optional<GnomeShellExtension::State> last_;
    bool asking_ = false;
    bool read_ = false; // the first read has been
    std::optional<ThreadTimerLoop>
        asks_; // last: it ends before what its work reaches; made at the first read
};

} // namespace fw
