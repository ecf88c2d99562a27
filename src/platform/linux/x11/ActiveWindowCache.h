#pragma once

#include "base/FileDescriptor.h"
#include "platform/linux/x11/ActiveWindowChanges.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/X11Windows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace fw {

// The active window and its owner, kept over a connection and a thread ("x11-active") of their own: read
// again whenever the root's _NET_ACTIVE_WINDOW or _NET_CLIENT_LIST changes or the window is destroyed, so
// that a key's action finds them without a round trip. Answered only where that is sound: once read after
// every change the taps had read by the time of asking (see ActiveWindowChanges), and after the last
// forget. Without an X11 desktop, never answered. Any thread.
class ActiveWindowCache {
public:
    ActiveWindowCache(const X11Display& display, const ActiveWindowChanges& changes);
    ~ActiveWindowCache();
    ActiveWindowCache(const ActiveWindowCache&) = delete;
    ActiveWindowCache& operator=(const ActiveWindowCache&) = delete;

    // The active window (none: no window is active, or it is gone), or nothing where the caller must ask
    // the server itself: the cache is then read again for the next one to ask.
    std::optional<std::optional<ClientWindow>> current();
    // The active window may have changed by a request of the program's own: not answered until read again.
    void forget();

private:
    // What was read, after which change (as the taps and this connection know them) and which forget.
    struct Known {
        std::optional<ClientWindow> window;
        std::optional<ActiveWindowChanges::Stamp> after;
        std::uint64_t forgets = 0;
    };

    // On the "x11-active" thread, until stop_ or the connection breaks.
    void follow(XcbConnection& connection);
    // Handles every queued event; whether one asks for reading again.
    bool changed(XcbConnection& connection);
    void read(XcbConnection& connection, X11Windows& windows);
    void wake();

    const ActiveWindowChanges& changes_;
    std::unique_ptr<XcbConnection> connection_;
    FileDescriptor wakes_; // an eventfd
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forgets_{0};
    std::atomic<bool> readAgain_{false};
    // The follower thread's own: the last change this connection told, and the window watched for its end.
    std::optional<ActiveWindowChanges::Stamp> told_;
    xcb_window_t watched_ = XCB_NONE;
    std::mutex lock_; // guards known_
    std::optional<Known> known_;
    std::thread follower_;
};

} // namespace fw
