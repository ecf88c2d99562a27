#pragma once

#include <csignal>

namespace fw {

// A request to end (SIGTERM, SIGINT from the terminal, or SIGHUP as the terminal closes) that comes while the
// program starts would end it where it stands, killed before its own handlers are in place. Held back from
// the first moment of the start, it waits for them and is then answered like any other. Made on the main
// thread before any other thread, since a thread keeps the hold it was made under; the main thread alone lets
// go, so that the request held meanwhile reaches it. A hold never let go ends with the process, which then is
// ending anyway.
class EndRequestHold {
public:
    EndRequestHold();
    EndRequestHold(const EndRequestHold&) = delete;
    EndRequestHold& operator=(const EndRequestHold&) = delete;

    // Once the handlers are in place: a request held meanwhile is handed to them now.
    void release();

private:
    sigset_t held_;
};

} // namespace fw
