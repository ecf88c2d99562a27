#include "platform/linux/wayland/kwin/KWinFirstReleases.h"

#include <utility>

namespace fw {

KWinFirstReleases::KWinFirstReleases(KWinWindows& windows)
    : windows_(windows) {
    windows_.setKeysListener([this](bool toWayland) { keysMoved(toWayland); });
}

KWinFirstReleases::~KWinFirstReleases() {
    windows_.setKeysListener({});
}

void KWinFirstReleases::setPost(Post post) {
    const std::lock_guard guard(lock_);
    post_ = std::move(post);
    settleSoon();
}

void KWinFirstReleases::taken(const std::vector<std::uint16_t>& keys) {
    const std::lock_guard guard(lock_);
    for (const std::uint16_t key : keys) {
        if (!recorded_.contains(key)) {
            waiting_.insert(key);
        }
    }
    settleSoon();
}

void KWinFirstReleases::kwinStarted() {
    const std::lock_guard guard(lock_);
    waiting_.merge(recorded_);
    recorded_.clear();
    ++run_;
    settleSoon();
}

void KWinFirstReleases::keysMoved(bool toWayland) {
    const std::lock_guard guard(lock_);
    toWayland_ = toWayland;
    settleSoon();
}

void KWinFirstReleases::settleSoon() {
    if (!toWayland_ && !waiting_.empty() && post_) {
        loop_.post([this] { settle(); });
    }
}

void KWinFirstReleases::settle() {
    std::vector<std::uint16_t> keys;
    Post post;
    std::uint64_t run = 0;
    {
        const std::lock_guard guard(lock_);
        if (toWayland_ || waiting_.empty() || !post_) {
            return;
        }
        keys.assign(waiting_.begin(), waiting_.end());
        post = post_;
        run = run_;
    }
    const bool posted = post(keys);
    const std::lock_guard guard(lock_);
    if (!posted) {
        if (!std::exchange(retrying_, true)) {
            loop_.scheduleOnce(retrySeconds, [this] {
                {
                    const std::lock_guard guard(lock_);
                    retrying_ = false;
                }
                settle();
            });
        }
        return;
    }
    if (run != run_) {
        return;
    }
    for (const std::uint16_t key : keys) {
        waiting_.erase(key);
        recorded_.insert(key);
    }
}

} // namespace fw
