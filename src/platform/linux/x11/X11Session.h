#pragma once

#include "log/EventLog.h"
#include "platform/linux/x11/XcbConnection.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// The display name of this session's X server, or why the session has none.
using X11Display = tl::expected<std::string, std::string>;

// From the environment: $DISPLAY, unless the session is Wayland (where an X server, if any, serves only
// X clients, and the pointer and the other windows are out of its reach) or there is no DISPLAY.
X11Display x11DisplayFromEnvironment();

// A service's own connection to the session's X server, opened on first use. Where the session has no X
// server, the server cannot be reached or the connection has broken, there is no connection, and the service
// answers as its callers' failure paths expect. A server that cannot be reached or a broken connection the
// service says once in the activity log; a session without an X server it leaves to the one line that names
// the session. Any thread hands out the connection; using it is the owner's to serialise.
class X11Session {
public:
    // service: how the log line starts ("Displays").
    X11Session(EventLog& log, std::string service, X11Display display);

    // The open connection, or nothing (after the one log line).
    XcbConnection* connection();
    // Starts opening the connection on a thread of its own, so that the first connection() finds it open
    // rather than waiting for the server's answers. What it meets is told as connection() would, at the
    // first connection().
    void openAhead();

private:
    void fail(const std::string& why);

    EventLog& log_;
    std::string service_;
    X11Display display_;
    std::mutex lock_; // guards everything below
    bool opened_ = false;
    bool told_ = false;
    std::unique_ptr<XcbConnection> connection_;
    // What the opening gave, until the first connection() takes it; written by openAhead()'s thread until
    // opening_ is ready.
    tl::expected<std::unique_ptr<XcbConnection>, std::string> openResult_;
    std::future<void> opening_; // last: it ends before the members it writes go
};

} // namespace fw
