#pragma once

// Only the modules that link the Wayland client library include this.
#include <poll.h>
#include <wayland-client.h>

namespace fw {

// Whether the compositor has closed its end of the connection, or an error ended it: a closed end reads as
// hung up, though nothing was sent since.
inline bool waylandDisplayEnded(wl_display* display) {
    if (wl_display_get_error(display) != 0) {
        return true;
    }
    pollfd end{wl_display_get_fd(display), POLLIN, 0};
    return ::poll(&end, 1, 0) > 0 && (end.revents & (POLLHUP | POLLERR)) != 0;
}

} // namespace fw
