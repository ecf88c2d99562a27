#pragma once

#include <cstddef>
#include <cstdint>

namespace fw {

// A point on a multitouch surface in normalised units: x grows to the right, y towards the top edge.
struct MTPoint {
    float x = 0;
    float y = 0;
    bool operator==(const MTPoint&) const = default;
};

struct MTVector {
    MTPoint position;
    MTPoint velocity;
    bool operator==(const MTVector&) const = default;
};

// One contact of a contact frame, laid out as multitouch devices deliver it: 96 bytes in the processor's
// byte order, frames arriving as contiguous arrays of these. A recorded trace of such records replays
// exactly as the device did.
struct MTTouch {
    std::int32_t frame = 0;
    double timestamp = 0;
    std::int32_t pathIndex = 0; // the contact's identity while it stays on the surface
    std::int32_t state = 0;     // 3 and 4: touching; anything else is not a contact
    std::int32_t fingerID = 0;
    std::int32_t handID = 0;
    MTVector normalized;
    float total = 0;
    float pressure = 0;
    float angle = 0;
    float majorAxis = 0; // the contact's size
    float minorAxis = 0;
    MTVector absolute;
    std::int32_t field14 = 0;
    std::int32_t field15 = 0;
    float density = 0;
};

static_assert(sizeof(MTTouch) == 96);
static_assert(offsetof(MTTouch, timestamp) == 8);
static_assert(offsetof(MTTouch, pathIndex) == 16);
static_assert(offsetof(MTTouch, normalized) == 32);
static_assert(offsetof(MTTouch, pressure) == 52);
static_assert(offsetof(MTTouch, majorAxis) == 60);
static_assert(offsetof(MTTouch, absolute) == 68);
static_assert(offsetof(MTTouch, density) == 92);

} // namespace fw
