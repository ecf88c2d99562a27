#pragma once

#include "base/FileDescriptor.h"

namespace fw {

// Wakes a thread that waits in poll on fd(): any thread may wake it; the woken thread clears it with
// clear() before it looks at what changed, so a wake that comes meanwhile is not lost.
class ThreadWake {
public:
    ThreadWake();

    int fd() const { return fd_.get(); }
    void wake() const;
    void clear() const;

private:
    FileDescriptor fd_; // an eventfd; -1 where none could be made, and then nothing wakes
};

} // namespace fw
