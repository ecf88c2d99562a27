#pragma once

#include "platform/linux/wayland/sway/SwayEvents.h"
#include "platform/linux/x11/X11WindowManager.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// "Previous app" where the window manager is i3, which has no application switcher: Command-Tab posted there
// would reach the focused window. The windows come most recently focused first: those focused since this
// began following i3's focus events, in that order, then the rest in the order i3 keeps for every container
// of the children that last had the focus. The first window of another application (its WM_CLASS class)
// than the focused one's takes the focus through i3's IPC, which also brings its workspace into view.
class I3PreviousApplication {
public:
    // Starts following i3's focus, where the window manager is i3. windowManager: as last read, which
    // this asks on every call rather than the server. Main thread, as every call.
    explicit I3PreviousApplication(WindowManagerSource windowManager);
    ~I3PreviousApplication();
    I3PreviousApplication(const I3PreviousApplication&) = delete;
    I3PreviousApplication& operator=(const I3PreviousApplication&) = delete;

    // Whether the window manager is i3 and names its socket.
    bool applies();
    // Nothing once the window took the focus; otherwise why not, as a sentence for the log. Waits for i3's
    // answers.
    tl::expected<void, std::string> focus();

    // The container id of the window to focus in i3's tree (as its get_tree answers), if any; recent: the
    // containers focused lately, the latest first. The scratchpad's windows, which are out of sight, and
    // the bars' docks take no part.
    static std::optional<std::int64_t> pick(const nlohmann::json& tree,
                                            const std::deque<std::int64_t>& recent);

private:
    std::optional<std::string> socket();
    // Follows i3's focus events on the socket, unless it does already.
    void follow(const std::string& socket);
    // On the events' thread.
    void focused(std::int64_t container);

    WindowManagerSource windowManager_;
    std::mutex lock_; // guards recent_
    std::deque<std::int64_t> recent_;
    std::atomic<bool> following_{false};
    std::unique_ptr<SwayEvents> events_; // last: its thread reaches the members above
};

} // namespace fw
