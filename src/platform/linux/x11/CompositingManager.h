#pragma once

#include "platform/linux/x11/X11Session.h"

namespace fw {

// Whether a compositing manager runs on the desktop's screen: only then do translucent windows show what
// lies behind them; without one their clear parts show black.
class CompositingManager {
public:
    explicit CompositingManager(X11Display display)
        : display_(std::move(display)) {}

    // Asked of the server each time: a compositor may start or stop while the program runs. False without
    // an X11 desktop or when the server cannot be reached.
    bool running() const;

private:
    X11Display display_;
};

} // namespace fw
