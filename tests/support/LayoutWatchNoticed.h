#pragma once

#include "platform/linux/keys/KeyboardLayoutWatch.h"

#include <poll.h>

namespace fw {

// Waits up to two seconds for the watch to say the layout may have changed, as the input tap waits for it.
inline bool noticed(KeyboardLayoutWatch& watch) {
    for (int turn = 0; turn < 20; ++turn) {
        auto waits = watch.waits();
        if (::poll(waits.data(), waits.size(), 100) > 0 && watch.changed(waits.data())) {
            return true;
        }
    }
    return false;
}

} // namespace fw
