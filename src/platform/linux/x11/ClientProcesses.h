#pragma once

#include "platform/RunningApplication.h"

#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace fw {

// The processes of the clients that made these windows, as the X server knows them from the connections
// themselves (the X-Resource extension's client ids, 1.2 and later), in one round trip: what stands for
// _NET_WM_PID where a client does not set it. Nothing for a window of a client on another machine, a window
// that is gone, or on a server without the extension (which the first call asks for, once per connection).
std::vector<std::optional<ProcessId>> clientProcesses(xcb_connection_t* c,
                                                      const std::vector<xcb_window_t>& windows);

} // namespace fw
