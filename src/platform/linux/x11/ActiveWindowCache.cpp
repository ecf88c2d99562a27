#include "platform/linux/x11/ActiveWindowCache.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace fw {

namespace {

using namespace std::chrono_literals;

// How long an answer waits for this connection to read as far as the taps have: it was told the same events
// at the same moment, and lags only while it reads what changed, or when starved of the processor.
constexpr auto catchUpTime = 20ms;

// No window manager nests a client deeper than this.
constexpr int deepestFrame = 8;

constexpr std::uint32_t activeWindowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t holderEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The window a structure event was sent to, as selected; none for every other event.
xcb_window_t structureEventWindow(const xcb_generic_event_t& event) {
    switch (event.response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t&>(event).event;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t&>(event).event;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).event;
    default:
        return XCB_NONE;
    }
}

} // namespace

ActiveWindowCache::ActiveWindowCache(const X11Display& display, const TappedInput& input)
    : input_(input) {
    if (!display) {
        return;
    }
    auto opened = XcbConnection::open(*display);
    FileDescriptor wakes(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!opened || !(*opened)->xinput() || !wakes) {
        return;
    }
    connection_ = std::move(*opened);
    wakes_ = std::move(wakes);
    XcbConnection* connection = connection_.get();
    // Watched before the first read, so that no change between the two goes unnoticed; the taps' events
    // are selected before any tap starts.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &mask);
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } raw{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, TappedInput::rawEvents};
    xcb_input_xi_select_events(connection->get(), connection->root(), 1, &raw.head);
    // Known before anyone asks: the desktop's commands learn at their start whether to follow i3.
    windowManager_ = X11WindowManager::read(*connection);
    follower_ = std::thread([this, connection] { follow(*connection); });
}

ActiveWindowCache::~ActiveWindowCache() {
    if (follower_.joinable()) {
        stop_ = true;
        wake();
        follower_.join();
    }
}

std::optional<std::optional<ClientWindow>> ActiveWindowCache::current() {
    if (auto known = caughtUp()) {
        return std::move(known->window);
    }
    return std::nullopt;
}

std::optional<X11WindowManager> ActiveWindowCache::windowManager() const {
    const std::lock_guard hold(lock_);
    return windowManager_;
}

std::optional<WindowPlacement> ActiveWindowCache::placement(xcb_window_t window) {
    const auto known = caughtUp();
    if (!known || !known->window || known->window->window != window) {
        return std::nullopt;
    }
    return known->placement;
}

void ActiveWindowCache::forget() {
    ++forgets_;
    wake();
}

std::optional<ActiveWindowCache::Known> ActiveWindowCache::caughtUp() {
    if (!follower_.joinable() || !input_.followed()) {
        return std::nullopt;
    }
    const auto seen = input_.latest();
    const std::uint64_t forgets = forgets_;
    std::unique_lock hold(lock_);
    const auto covers = [&] {
        return known_ && known_->forgets >= forgets && TappedInput::covers(known_->through, seen);
    };
    if (!changed_.wait_for(hold, catchUpTime, covers)) {
        return std::nullopt;
    }
    return known_;
}

void ActiveWindowCache::wake() {
    if (wakes_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakes_.get(), &one, sizeof one);
    }
}

void ActiveWindowCache::follow(XcbConnection& connection) {
    pthread_setname_np(pthread_self(), "x11-active");
    // In root coordinates; the reads leave this connection's events to the loop below.
    X11Windows windows(connection, {.primaryOrigin =
                                        [] {
                                            return std::optional(Point{0, 0});
                                        },
                                    .leavesEvents = true});
    std::uint64_t readForgets = 0;
    while (!stop_ && !connection.broken()) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection.get())}) {
            handle(connection, *event);
        }
        if (std::exchange(windowManagerChanged_, false)) {
            auto manager = X11WindowManager::read(connection);
            const std::lock_guard hold(lock_);
            windowManager_ = std::move(manager);
            continue; // the read queued the events that came meanwhile
        }
        const std::uint64_t forgets = forgets_;
        if (forgets != readForgets) {
            windowChanged_ = true; // the program may have activated another
        }
        if (windowChanged_ || placementChanged_) {
            readForgets = forgets;
            // A read queues the events that came while it waited: they are handled before the next wait.
            read(connection, windows, forgets);
            continue;
        }
        publishThrough();
        pollfd waits[] = {{connection.fileDescriptor(), POLLIN, 0}, {wakes_.get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
            break;
        }
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto read = ::read(wakes_.get(), &drained, sizeof drained);
    }
    const std::lock_guard hold(lock_);
    known_.reset();
    changed_.notify_all();
}

void ActiveWindowCache::handle(XcbConnection& connection, const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & ~0x80;
    if (type == XCB_GE_GENERIC) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        if (generic.extension == connection.xinput()->majorOpcode &&
            TappedInput::isRawEvent(generic.event_type)) {
            const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
            lastInput_ = TappedInput::after(lastInput_.value_or(TappedInput::Stamp{}), raw.time);
        }
        return;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const auto is = [&](Atom atom) { return notify.atom == connection[atom]; };
        if (notify.window == connection.root()) {
            windowChanged_ = windowChanged_ || is(Atom::netActiveWindow) || is(Atom::netClientList);
            placementChanged_ = placementChanged_ || is(Atom::netSupported) || is(Atom::netSupportingWmCheck);
            windowManagerChanged_ =
                windowManagerChanged_ || is(Atom::netSupportingWmCheck) || is(Atom::i3SocketPath);
        } else if (!watched_.empty() && notify.window == watched_.front()) {
            placementChanged_ = placementChanged_ || is(Atom::netFrameExtents) || is(Atom::gtkFrameExtents) ||
                                is(Atom::netWmState) || is(Atom::i3FloatingWindow) ||
                                notify.atom == XCB_ATOM_WM_NORMAL_HINTS;
        }
        return;
    }
    const xcb_window_t window = structureEventWindow(event);
    if (window == XCB_NONE || !isWatched(window)) {
        return;
    }
    placementChanged_ = true;
    if (type == XCB_DESTROY_NOTIFY && window == watched_.front()) {
        windowChanged_ = true;
    }
}

bool ActiveWindowCache::isWatched(xcb_window_t window) const {
    return std::ranges::find(watched_, window) != watched_.end();
}

void ActiveWindowCache::read(XcbConnection& connection, X11Windows& windows, std::uint64_t forgets) {
    // Every input event read before the requests go out came before them at the server, and so did every
    // change this connection or the caller of forget had read: the answers reflect them all.
    const auto through = lastInput_;
    if (windowChanged_) {
        windowChanged_ = false;
        window_ = windows.activeClient();
    }
    placementChanged_ = false;
    placement_ = window_ ? readPlacement(connection, windows, window_->window) : std::nullopt;
    if (!window_) {
        watch(connection, {});
    }
    {
        const std::lock_guard hold(lock_);
        known_ = Known{window_, placement_, through, forgets};
    }
    // Told once the lock is free, so that a caller woken does not wait for it again.
    changed_.notify_all();
}

std::optional<WindowPlacement> ActiveWindowCache::readPlacement(XcbConnection& connection,
                                                                X11Windows& windows, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    std::vector<xcb_window_t> chain{window};
    watch(connection, chain);
    for (int level = 0; level < deepestFrame; ++level) {
        const XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c, xcb_query_tree(c, chain.back()), nullptr)};
        if (!tree || tree->parent == connection.root() || tree->parent == XCB_NONE) {
            break;
        }
        chain.push_back(tree->parent);
        watch(connection, chain);
    }
    auto read = windows.readPlacement(window);
    return read ? std::optional(*read) : std::nullopt;
}

void ActiveWindowCache::watch(XcbConnection& connection, std::vector<xcb_window_t> windows) {
    xcb_connection_t* c = connection.get();
    for (const xcb_window_t left : watched_) {
        if (std::ranges::find(windows, left) == windows.end()) {
            const std::uint32_t none = 0;
            xcb_change_window_attributes(c, left, XCB_CW_EVENT_MASK, &none);
        }
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const bool watchedAlike = i < watched_.size() && watched_[i] == windows[i];
        if (!watchedAlike) {
            const std::uint32_t mask = i == 0 ? activeWindowEvents : holderEvents;
            xcb_change_window_attributes(c, windows[i], XCB_CW_EVENT_MASK, &mask);
        }
    }
    watched_ = std::move(windows);
    connection.flush();
}

void ActiveWindowCache::publishThrough() {
    {
        const std::lock_guard hold(lock_);
        if (!known_ || known_->through == lastInput_) {
            return;
        }
        known_->through = lastInput_;
    }
    changed_.notify_all();
}

} // namespace fw
