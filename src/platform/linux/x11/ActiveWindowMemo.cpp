#include "platform/linux/x11/ActiveWindowMemo.h"

namespace fw {

ActiveWindowMemo::ActiveWindowMemo(Executor& turns)
    : turns_(turns) {}

std::optional<ClientWindow> ActiveWindowMemo::read(const Read& fresh) {
    if (std::this_thread::get_id() != owner_) {
        return fresh();
    }
    const std::uint64_t generation = forgotten_;
    if (known_->window && known_->generation == generation) {
        return *known_->window;
    }
    const bool posted = known_->window.has_value();
    if (const auto windows = readsAhead_.lock(); windows && lastRead_ != XCB_NONE) {
        (*windows)->readAhead(lastRead_);
    }
    known_->window = fresh();
    lastRead_ = *known_->window ? (*known_->window)->window : XCB_NONE;
    known_->generation = generation;
    if (!posted) {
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
}

void ActiveWindowMemo::readAheadWith(std::weak_ptr<X11Windows*> windows) {
    readsAhead_ = std::move(windows);
}

} // namespace fw
