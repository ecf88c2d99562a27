/*
 * Finds out from the environment whether the session has an X server, then opens one connection to
 * it when first asked, under a mutex. The opening runs once, guarded by opened_, either on the
 * caller's thread or by taking what an earlier openAhead() thread left in openResult_. After that,
 * each connection() call drops a connection that has broken. fail() writes at most one log line
 * for the session.
 */
#include "platform/linux/x11/X11Session.h"

#include <cstdlib>
#include <fmt/format.h>
#include <string_view>

namespace fw {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, so callers treat unset and set-but-empty alike.
    return value ? value : "";
}

} // namespace

X11Display x11DisplayFromEnvironment() {
    // Either sign of Wayland wins over DISPLAY, so a Wayland session that also sets DISPLAY still
    // gets an error.
    if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland") {
        return tl::unexpected(std::string("the session is Wayland"));
    }
    const std::string_view display = environment("DISPLAY");
    if (display.empty()) {
        return tl::unexpected(std::string("no DISPLAY is set"));
    }
    return std::string(display);
}

X11Session::X11Session(EventLog& log, std::string service, X11Display display)
    : log_(log)
    , service_(std::move(service))
    , display_(std::move(display)) {}

XcbConnection* X11Session::connection() {
    std::lock_guard hold(lock_);
    if (!opened_) {
        opened_ = true;
        if (!display_) {
            // A session without an X server is told once for every service, where the platform says which
            // session it is.
            return nullptr;
        }
        if (opening_.valid()) {
            // Waits until the thread has written openResult_, so the move below sees its result.
            opening_.get(); // opened ahead
        } else {
            openResult_ = XcbConnection::open(*display_);
        }
        auto opened = std::move(openResult_);
        if (!opened) {
            fail(opened.error());
            return nullptr;
        }
        connection_ = std::move(*opened);
    }
    // Checked on every call, not just the first: a connection that breaks later is dropped, and
    // since told_ stays set, only the first failure is logged.
    if (connection_ && connection_->broken()) {
        connection_.reset();
        fail("the connection to the X server broke");
    }
    return connection_.get();
}

void X11Session::openAhead() {
    std::lock_guard hold(lock_);
    if (opened_ || !display_ || opening_.valid()) {
        return;
    }
    // The thread writes openResult_ without the lock; connection() reads it only after
    // opening_.get().
    opening_ = std::async(std::launch::async, [this] { openResult_ = XcbConnection::open(*display_); });
}

void X11Session::fail(const std::string& why) {
    if (!told_) {
        told_ = true;
        log_.append(fmt::format("{}: not available without an X11 desktop ({})", service_, why));
    }
}

} // namespace fw
