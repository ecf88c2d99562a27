#pragma once

#include <functional>
#include <utility>

namespace fw {

// A queue that runs posted work in order on its own thread (the main queue, a timer loop's thread).
// post may be called from any thread.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> work) = 0;
    // Runs work as soon as the work this queue runs now on the calling thread returns, ahead of whatever
    // else waits (the queue's own work and its thread's events): for what must be done once control comes
    // back to the queue, and no later. Called from anywhere else, or on a queue that cannot tell, it posts.
    virtual void postAfterCurrent(std::function<void()> work) { post(std::move(work)); }
};

} // namespace fw
