/*
 * Memoises the active window for one turn of the queue. The owner thread's first read takes the
 * cache's answer or a fresh read, stores it with the forget generation, and posts work that clears
 * it once the turn ends.
 */
#include "platform/linux/x11/ActiveWindowMemo.h"

namespace fw {

ActiveWindowMemo::ActiveWindowMemo(Executor& turns, ActiveWindowCache* cache)
    : turns_(turns)
    , cache_(cache) {}

std::optional<ClientWindow> ActiveWindowMemo::read(const Read& fresh) {
    if (std::this_thread::get_id() != owner_) {
        return fresh();
    }
    const std::uint64_t generation = forgotten_;
    // A forget since the read has moved the generation, so the stored window is stale and is read
    // again.
    if (known_->window && known_->generation == generation) {
        return *known_->window;
    }
    // When a window is already stored, its clear is already posted for this turn, so it is posted
    // only once.
    const bool posted = known_->window.has_value();
    auto cached = cache_ ? cache_->current() : std::nullopt;
    // Where the cache answers, the window read ahead is the one the action reads next; else likely so.
    if (cached) {
        // The window read ahead is the cache's answer, so no fresh read is needed for it.
        lastRead_ = *cached ? (*cached)->window : XCB_NONE;
    }
    if (const auto windows = readsAhead_.lock(); windows && lastRead_ != XCB_NONE) {
        (*windows)->readAhead(lastRead_);
    }
    known_->window = cached ? std::move(*cached) : fresh();
    lastRead_ = *known_->window ? (*known_->window)->window : XCB_NONE;
    known_->generation = generation;
    if (!posted) {
        // The capture is weak, so a memo destroyed before the turn ends is not touched.
        turns_.postAfterCurrent([weak = std::weak_ptr(known_)] {
            if (const auto known = weak.lock()) {
                known->window.reset();
            }
        });
    }
    return *known_->window;
}

void ActiveWindowMemo::forget() {
    ++forgotten_;
    if (cache_) {
        cache_->forget();
    }
}

void ActiveWindowMemo::readAheadWith(std::weak_ptr<X11Windows*> windows) {
    readsAhead_ = std::move(windows);
}

} // namespace fw
