#pragma once

#include "base/Executor.h"

#include <cstddef>
#include <deque>
#include <mutex>

namespace fw {

// The main queue in tests: posted work waits until the test drains it, on the test's thread.
class ManualExecutor final : public Executor {
public:
    void post(std::function<void()> work) override;

    // Runs queued work in order, including work posted while draining, until none is left; returns how many
    // ran.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex lock_; // guards queue_
    std::deque<std::function<void()>> queue_;
};

} // namespace fw
