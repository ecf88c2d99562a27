#include "platform/linux/x11/SizeHints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace fw {

namespace {

double fit(double requested, std::optional<double> minimum, std::optional<double> maximum,
           std::optional<double> base, std::optional<double> increment) {
    double length = requested;
    if (maximum && *maximum > 0) {
        length = std::min(length, *maximum);
    }
    if (minimum) {
        length = std::max(length, *minimum);
    }
    if (increment && *increment > 1) {
        const double from = base.value_or(minimum.value_or(0));
        if (length > from) {
            length = from + std::floor((length - from) / *increment) * *increment;
        }
        if (minimum && length < *minimum) {
            length += *increment;
        }
    }
    return std::max(length, 1.0);
}

double nearestStep(double requested, double room, std::optional<double> maximum, double granted,
                   std::optional<double> increment) {
    if (!increment || *increment <= 1 || granted >= requested) {
        return granted;
    }
    const double larger = granted + *increment;
    if ((maximum && *maximum > 0 && larger > *maximum) || larger > room) {
        return granted;
    }
    return larger - requested < requested - granted ? larger : granted;
}

template <class Member> std::optional<double> part(const std::optional<Size>& size, Member member) {
    return size ? std::optional<double>(std::invoke(member, *size)) : std::nullopt;
}

} // namespace

SizeHints SizeHints::from(const xcb_size_hints_t& hints) {
    SizeHints result;
    const auto size = [](std::int32_t width, std::int32_t height) {
        return Size{double(width), double(height)};
    };
    if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) {
        result.minimum = size(hints.min_width, hints.min_height);
    }
    if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) {
        result.maximum = size(hints.max_width, hints.max_height);
    }
    if (hints.flags & XCB_ICCCM_SIZE_HINT_BASE_SIZE) {
        result.base = size(hints.base_width, hints.base_height);
    }
    if (hints.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC) {
        result.increment = size(hints.width_inc, hints.height_inc);
    }
    return result;
}

Size SizeHints::granted(Size requested) const {
    return {fit(requested.width, part(minimum, &Size::width), part(maximum, &Size::width),
                part(base, &Size::width), part(increment, &Size::width)),
            fit(requested.height, part(minimum, &Size::height), part(maximum, &Size::height),
                part(base, &Size::height), part(increment, &Size::height))};
}

Size SizeHints::nearest(Size requested, Size room) const {
    const Size down = granted(requested);
    return {nearestStep(requested.width, room.width, part(maximum, &Size::width), down.width,
                        part(increment, &Size::width)),
            nearestStep(requested.height, room.height, part(maximum, &Size::height), down.height,
                        part(increment, &Size::height))};
}

} // namespace fw
