#pragma once

#include "log/EventLog.h"
#include "platform/RunningApplication.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/x11/XcbConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace fw {

// The processes of Xwayland windows, which KWin does not tell for a client that sets no _NET_WM_PID, as
// Xwayland knows them from the clients' connections. Finds Xwayland's display and connects at the first
// window asked about, and again after the connection broke, as a KWin that starts again brings an Xwayland
// of its own. Where Xwayland is not found or reached, looking costs a bus call and a walk of every process,
// so it looks again only at a window it was not asked about before (KWin starts Xwayland for its first X11
// client, later than the first window push) or after lookAgain(). Any thread.
class XwaylandProcesses {
public:
    // The X display of the Xwayland that KWin serves; none when it cannot be found.
    using FindDisplay = std::function<std::optional<std::string>()>;

    XwaylandProcesses(EventLog& log, FindDisplay findDisplay);

    // The process of the client that made that X11 window; none where Xwayland is not found or reached,
    // the window is gone, or Xwayland cannot tell.
    std::optional<ProcessId> processOf(std::uint32_t window);

    // Forgets that Xwayland was not found, for a KWin that started again: its X11 windows may reuse the ids
    // of the last one's.
    void lookAgain();

private:
    // Holding lock_: a connection to Xwayland, or none after saying once that its display is not found.
    std::unique_ptr<XcbConnection> connect();

    FindDisplay findDisplay_;
    OnceNotice notFound_;
    std::mutex lock_; // guards connection_ and unanswered_
    std::unique_ptr<XcbConnection> connection_;
    // The windows asked about since Xwayland was last looked for in vain; none while connected.
    std::set<std::uint32_t> unanswered_;
};

} // namespace fw
