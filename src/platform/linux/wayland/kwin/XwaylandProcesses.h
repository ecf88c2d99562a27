#pragma once

#include "platform/RunningApplication.h"
#include "platform/linux/x11/XcbConnection.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fw {

// The processes of Xwayland windows, which KWin does not tell for a client that sets no _NET_WM_PID, as
// Xwayland knows them from the clients' connections. Connects to Xwayland at the first window asked about,
// and again after the connection broke, as a KWin that starts again brings an Xwayland of its own. Any
// thread.
class XwaylandProcesses {
public:
    // Xwayland on the X display of that name ("" for $DISPLAY, which KWin sets for its session).
    explicit XwaylandProcesses(std::string display = {})
        : display_(std::move(display)) {}

    // The process of the client that made that X11 window; none where Xwayland is not reached, the window
    // is gone, or Xwayland cannot tell.
    std::optional<ProcessId> processOf(std::uint32_t window);

private:
    const std::string display_;
    std::mutex lock_; // guards connection_
    std::unique_ptr<XcbConnection> connection_;
};

} // namespace fw
