#pragma once

#include "platform/Geometry.h"

namespace fw {

// The mouse pointer, in global coordinates (origin top-left of the primary display, y down).
class Pointer {
public:
    virtual ~Pointer() = default;
    virtual Point location() const = 0;
    // Moves the pointer without posting a mouse event; false when the system refused.
    virtual bool warp(Point to) = 0;
};

} // namespace fw
