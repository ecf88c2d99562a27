#pragma once

#include "platform/linux/x11/WindowPlacement.h"

#include <optional>
#include <xcb/xcb.h>

namespace fw {

// Placements of windows kept up to date elsewhere, on another connection from its events, answered only
// where one is as sound as a read of the caller's own would be. Any thread.
class KnownPlacements {
public:
    virtual ~KnownPlacements() = default;
    // The window's placement, in root coordinates; nothing where the caller must read it itself.
    virtual std::optional<WindowPlacement> placement(xcb_window_t window) = 0;
    // The caller has seen a change the placements may not reflect yet: none is answered until read again.
    virtual void forget() = 0;
};

} // namespace fw
