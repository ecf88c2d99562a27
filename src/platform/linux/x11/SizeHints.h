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
    // The size on the window's steps nearest to the one requested, which a window manager grants as it is:
    // rounding down each time, a window carried between monitors of different sizes and back would lose a
    // step on every trip. A larger step is taken only where it still fits in room (a window that fills its
    // monitor stays inside it); of two equally near, the smaller.
    Size nearest(Size requested, Size room) const;
};

} // namespace fw
