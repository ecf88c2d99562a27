#pragma once

#include "base/Executor.h"
#include "platform/linux/x11/ActiveWindowCache.h"
#include "platform/linux/x11/X11Windows.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace fw {

// The active window and its owner as read during the main queue's current turn, so that an action asking
// for the frontmost application and then for its focused window, over two services' connections, reads
// them once. Once control comes back to the queue, or once a window was asked to become active or to be
// minimised, the next read goes to the server again; reads on other threads always do. A turn's first read
// takes the cache's answer where it has a sound one. Made on the thread that runs the queue's work; forget
// may be called from any thread.
class ActiveWindowMemo {
public:
    using Read = std::function<std::optional<ClientWindow>()>;

    explicit ActiveWindowMemo(Executor& turns, ActiveWindowCache* cache = nullptr);

    std::optional<ClientWindow> read(const Read& fresh);
    void forget();
    // The placements the cache keeps, if there is one.
    KnownPlacements* placements() const { return cache_; }
    // Windows whose readAhead is called with the window active at the last fresh read, as the next one
    // starts, so that the server answers both in one round trip. On the queue's thread.
    void readAheadWith(std::weak_ptr<X11Windows*> windows);

private:
    // The queue's thread's own; the work posted to forget it at the end of the turn finds it by this.
    struct Known {
        std::optional<std::optional<ClientWindow>> window;
        std::uint64_t generation = 0; // of forget calls, when it was read
    };

    Executor& turns_;
    ActiveWindowCache* cache_;
    const std::thread::id owner_ = std::this_thread::get_id();
    std::atomic<std::uint64_t> forgotten_{0};
    std::shared_ptr<Known> known_ = std::make_shared<Known>();
    xcb_window_t lastRead_ = XCB_NONE;
    std::weak_ptr<X11Windows*> readsAhead_;
};

} // namespace fw
