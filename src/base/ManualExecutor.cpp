/*
 * A work queue under a mutex. post may be called from any thread, and drain runs the work in
 * posting order on the calling thread.
 */
#include "base/ManualExecutor.h"

namespace fw {

void ManualExecutor::post(std::function<void()> work) {
    std::lock_guard guard(lock_);
    queue_.push_back(std::move(work));
}

std::size_t ManualExecutor::drain() {
    std::size_t ran = 0;
    while (true) {
        std::function<void()> work;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty()) {
                return ran;
            }
            // Only one item is taken per lock, so work posted by running work joins the end of the
            // queue and is run by this same drain.
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Outside the lock: the work may post more.
        work();
        ++ran;
    }
}

// Counts only the work still waiting, not work that is running now.
std::size_t ManualExecutor::pending() const {
    std::lock_guard guard(lock_);
    return queue_.size();
}

} // namespace fw
