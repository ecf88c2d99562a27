#pragma once

#include "base/FileDescriptor.h"
#include "platform/linux/x11/KnownPlacements.h"
#include "platform/linux/x11/TappedInput.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/X11WindowManager.h"
#include "platform/linux/x11/X11Windows.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fw {

// The active window, its owner and its placement, kept over a connection and a thread ("x11-active") of
// their own: read again whenever the root's _NET_ACTIVE_WINDOW or _NET_CLIENT_LIST changes, the window is
// destroyed, or the window or one that holds it (the window manager's frame) is configured, reparented or
// changes a property its placement reads, so that a key's action finds them without a round trip. The
// connection reads the taps' raw key and button events among those changes (see TappedInput): an answer
// waits, briefly, until what it gives was read after every input event the taps had read when asked, and
// after the last forget. Without an X11 desktop, or without a tap, never answered. It keeps the window
// manager as it names itself too (see windowManager). Any thread.
class ActiveWindowCache final : public KnownPlacements {
public:
    ActiveWindowCache(const X11Display& display, const TappedInput& input);
    ~ActiveWindowCache() override;
    ActiveWindowCache(const ActiveWindowCache&) = delete;
    ActiveWindowCache& operator=(const ActiveWindowCache&) = delete;

    // The active window (none: no window is active, or it is gone), or nothing where the caller must ask
    // the server itself.
    std::optional<std::optional<ClientWindow>> current();
    // The window manager, read as this starts and again each time one names a new check window or i3 its
    // socket (a window manager replaced, i3 restarted in place); nothing without an X11 desktop with
    // XInput 2.
    std::optional<X11WindowManager> windowManager() const;
    // The active window's placement, in root coordinates; nothing for any other window.
    std::optional<WindowPlacement> placement(xcb_window_t window) override;
    // The active window or a placement may have changed by a request of the program's own, or the program
    // saw a change itself: nothing is answered until read again.
    void forget() override;

private:
    // What was read, after which input event (as the taps and this connection know them) and which forget.
    struct Known {
        std::optional<ClientWindow> window;
        std::optional<WindowPlacement> placement; // the window's
        std::optional<TappedInput::Stamp> through;
        std::uint64_t forgets = 0;
    };

    // What is known once it covers every input event the taps had read and every forget made before the
    // call; nothing where it does not within a short wait.
    std::optional<Known> caughtUp();
    // On the "x11-active" thread, until stop_ or the connection breaks.
    void follow(XcbConnection& connection);
    void handle(XcbConnection& connection, const xcb_generic_event_t& event);
    bool isWatched(xcb_window_t window) const;
    void read(XcbConnection& connection, X11Windows& windows, std::uint64_t forgets);
    // Watches the window and each one that holds it below the root, each before it is asked for the one
    // that holds it, so that no reparenting between goes unnoticed; then reads its placement.
    std::optional<WindowPlacement> readPlacement(XcbConnection& connection, X11Windows& windows,
                                                 xcb_window_t window);
    // Lets go of the windows watched that are not among these, and watches these.
    void watch(XcbConnection& connection, std::vector<xcb_window_t> windows);
    void publishThrough();
    void wake();

    const TappedInput& input_;
    std::unique_ptr<XcbConnection> connection_;
    FileDescriptor wakes_; // an eventfd
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forgets_{0};
    // The follower thread's own: the last input event this connection read, what is to be read again, what
    // was read, and the windows watched: the active window first, then those that hold it.
    std::optional<TappedInput::Stamp> lastInput_;
    bool windowManagerChanged_ = false;
    bool windowChanged_ = true;
    bool placementChanged_ = true;
    std::optional<ClientWindow> window_;
    std::optional<WindowPlacement> placement_;
    std::vector<xcb_window_t> watched_;
    mutable std::mutex lock_; // guards known_ and windowManager_
    std::condition_variable changed_;
    std::optional<Known> known_;
    std::optional<X11WindowManager> windowManager_;
    std::thread follower_;
};

} // namespace fw
