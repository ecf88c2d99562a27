/*
 * location is journalled but ignores failure rules. A failed warp keeps the old location and
 * returns false.
 */
#include "platform/fake/FakePointer.h"

#include <fmt/format.h>

namespace fw {

Point FakePointer::location() const {
    journal_.record("pointer.location");
    return location_;
}

bool FakePointer::warp(Point to) {
    if (journal_.record(fmt::format("pointer.warp {} {}", to.x, to.y))) {
        return false;
    }
    location_ = to;
    return true;
}

} // namespace fw
