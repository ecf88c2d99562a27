#pragma once

#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/X11Windows.h"

#include <optional>
#include <string>

namespace fw {

// A service's view of the windows over its own connection to the session's X server, opened when the
// service is made, so that the first use finds it ready; nothing (after the session's one log line) without
// an X11 desktop. One thread at a time.
class SessionWindows {
public:
    SessionWindows(EventLog& log, std::string service, X11Display display, X11WindowsContext context = {})
        : session_(log, std::move(service), std::move(display))
        , context_(std::move(context)) {
        get();
    }

    X11Windows* get() {
        XcbConnection* connection = session_.connection();
        if (!connection) {
            return nullptr;
        }
        if (!windows_ || &windows_->connection() != connection) {
            windows_.emplace(*connection, context_);
        }
        return &*windows_;
    }

private:
    X11Session session_;
    X11WindowsContext context_;
    std::optional<X11Windows> windows_;
};

} // namespace fw
