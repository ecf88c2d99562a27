#pragma once

#include <functional>

namespace fw {

// A queue that runs posted work in order on its own thread (the main queue, a timer loop's thread).
// post may be called from any thread.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> work) = 0;
};

} // namespace fw
