#include "platform/linux/x11/ActiveWindowCache.h"

#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace fw {

ActiveWindowCache::ActiveWindowCache(const X11Display& display, const ActiveWindowChanges& changes)
    : changes_(changes) {
    if (!display) {
        return;
    }
    auto opened = XcbConnection::open(*display);
    FileDescriptor wakes(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!opened || !wakes) {
        return;
    }
    connection_ = std::move(*opened);
    wakes_ = std::move(wakes);
    XcbConnection* connection = connection_.get();
    // Watched before the first read, so that no change between the two goes unnoticed.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &mask);
    connection->flush();
    readAgain_ = true;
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
    if (!changes_.followed()) {
        return std::nullopt;
    }
    const auto seen = changes_.latest();
    {
        const std::lock_guard hold(lock_);
        if (known_ && known_->forgets == forgets_ && ActiveWindowChanges::covers(known_->after, seen)) {
            return known_->window;
        }
    }
    readAgain_ = true;
    wake();
    return std::nullopt;
}

void ActiveWindowCache::forget() {
    ++forgets_;
    readAgain_ = true;
    wake();
}

void ActiveWindowCache::wake() {
    if (wakes_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakes_.get(), &one, sizeof one);
    }
}

void ActiveWindowCache::follow(XcbConnection& connection) {
    pthread_setname_np(pthread_self(), "x11-active");
    X11Windows windows(connection);
    while (!stop_ && !connection.broken()) {
        // A read queues the events that came while it waited: they are handled before the next wait.
        if (changed(connection) || readAgain_.exchange(false)) {
            read(connection, windows);
            continue;
        }
        pollfd waits[] = {{connection.fileDescriptor(), POLLIN, 0}, {wakes_.get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
            break;
        }
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto read = ::read(wakes_.get(), &drained, sizeof drained);
    }
    const std::lock_guard hold(lock_);
    known_.reset();
}

bool ActiveWindowCache::changed(XcbConnection& connection) {
    bool again = false;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection.get())}) {
        const std::uint8_t type = event->response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->atom == connection[Atom::netActiveWindow]) {
                told_ =
                    ActiveWindowChanges::after(told_.value_or(ActiveWindowChanges::Stamp{}), notify->time);
                again = true;
            }
            again = again || notify->atom == connection[Atom::netClientList];
        } else if (type == XCB_DESTROY_NOTIFY) {
            again =
                again || reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == watched_;
        }
    }
    return again;
}

void ActiveWindowCache::read(XcbConnection& connection, X11Windows& windows) {
    const std::uint64_t forgets = forgets_;
    // Every change a tap had read before the request goes out came before it at the server, and so does
    // every change this connection told: the answer reflects them all.
    auto after = changes_.latest();
    if (!ActiveWindowChanges::covers(after, told_)) {
        after = told_;
    }
    const auto window = windows.activeClient();
    const xcb_window_t now = window ? window->window : XCB_NONE;
    if (now != watched_) {
        xcb_connection_t* c = connection.get();
        const std::uint32_t none = 0, ends = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (watched_ != XCB_NONE) {
            xcb_change_window_attributes(c, watched_, XCB_CW_EVENT_MASK, &none);
        }
        if (now != XCB_NONE) {
            xcb_change_window_attributes(c, now, XCB_CW_EVENT_MASK, &ends);
        }
        watched_ = now;
        connection.flush();
    }
    const std::lock_guard hold(lock_);
    known_ = Known{window, after, forgets};
}

} // namespace fw
