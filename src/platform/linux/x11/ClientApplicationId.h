#pragma once

#include "platform/RunningApplication.h"

#include <cstdint>
#include <xcb/xproto.h>

namespace fw {

// What stands for the application of a window whose client does not say which process it is (no
// _NET_WM_PID: xev, xmessage and many older clients) and whose process the X server cannot tell either (a
// client on another machine, a server without X-Resource): the X connection that made the window, numbered
// by its resource-id base above 2^30. Process ids stay below 2^22, the kernel's limit, so the two kinds never
// meet, and neither is ever zero or negative.
inline constexpr ProcessId clientApplicationBase = ProcessId{1} << 30;

// resourceIdMask: the part of a resource id a client picks; the server gives every client the same one.
constexpr ProcessId clientApplicationId(xcb_window_t window, std::uint32_t resourceIdMask) {
    // A resource id keeps its top three bits clear.
    constexpr std::uint32_t resourceBits = 0x1FFFFFFF;
    return clientApplicationBase | static_cast<ProcessId>(window & ~resourceIdMask & resourceBits);
}

// Whether the id can be a process's: false for the id of a client that did not say.
constexpr bool isProcessId(std::int64_t id) {
    return id > 0 && id < clientApplicationBase;
}

} // namespace fw
