#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <xcb/xcb_icccm.h>

namespace fw {

// The sizes a window lets the window manager give it (WM_NORMAL_HINTS), in pixels of its client area.
struct SizeHints {
    std::optional<Size> minimum{}, maximum{}, base{}, increment{};
    bool operator==(const SizeHints&) const = default;

    static SizeHints from(const xcb_size_hints_t& hints);
    // The client size a window manager grants for a requested one: within the bounds, and a whole number
    // of increments above the base (the minimum where no base is given), rounded down.
    Size granted(Size requested) const;
};

} // namespace fw
