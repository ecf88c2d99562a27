/*
 * Reads and moves the pointer in coordinates counted from the primary display's corner. With a
 * compositor channel both calls go to it; otherwise they use the X root window over a connection
 * guarded by lock_. A warp is turned into root coordinates and range-checked before it is sent.
 */
#include "platform/linux/LinuxPointer.h"

#include <cmath>
#include <limits>

namespace fw {

namespace {

// X coordinates are 16-bit; a point beyond them is a point beyond any screen.
std::optional<std::int16_t> coordinate(double value) {
    // Rounds before the range check: 32767.4 becomes 32767 and fits, 32767.6 becomes 32768 and is
    // refused; NaN and infinities are refused too.
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace

LinuxPointer::LinuxPointer(EventLog& log, X11Display display, const LinuxDisplays& displays,
                           CompositorWindows* compositor)
    : displays_(displays)
    , compositor_(compositor)
    , session_(log, "Pointer", std::move(display)) {}

Point LinuxPointer::location() const {
    if (compositor_) {
        // A compositor that reports no cursor reads as the origin.
        return compositor_->cursor().value_or(Point{});
    }
    // The origin is read before the lock is taken.
    const auto origin = displays_.primaryOrigin();
    std::lock_guard hold(lock_);
    XcbConnection* connection = session_.connection();
    if (!connection || !origin) {
        return {};
    }
    XcbReply<xcb_query_pointer_reply_t> pointer{xcb_query_pointer_reply(
        connection->get(), xcb_query_pointer(connection->get(), connection->root()), nullptr)};
    if (!pointer) {
        return {};
    }
    // Root coordinates minus the primary origin: root x 2000 with origin x 1920 gives 80.
    return {pointer->root_x - origin->x, pointer->root_y - origin->y};
}

bool LinuxPointer::warp(Point to) {
    if (compositor_) {
        return compositor_->warpCursor(to);
    }
    const auto origin = displays_.primaryOrigin();
    std::lock_guard hold(lock_);
    XcbConnection* connection = session_.connection();
    if (!connection || !origin) {
        return false;
    }
    const auto x = coordinate(to.x + origin->x);
    const auto y = coordinate(to.y + origin->y);
    if (!x || !y) {
        return false;
    }
    // Moves the pointer without a button or key event; the server keeps it on the screen.
    const auto cookie =
        xcb_warp_pointer_checked(connection->get(), XCB_NONE, connection->root(), 0, 0, 0, 0, *x, *y);
    // The checked request waits for the server; no error means the pointer moved.
    return XcbReply<xcb_generic_error_t>{xcb_request_check(connection->get(), cookie)} == nullptr;
}

} // namespace fw
