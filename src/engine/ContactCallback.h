#pragma once

#include "platform/MultitouchSource.h"

#include <cstdint>

namespace fw {

// The contact-frame callback registered for every multitouch device (multitouch thread): copies the frame's
// records and hands them to Recognizer::shared(). A frame without a device is dropped; one without records
// lifts every finger of its device. The source's timestamp and frame number are not used: the recogniser
// times every frame by its own clock.
void contactCallback(MultitouchDevice device, const MTTouch* touches, std::int32_t count, double timestamp,
                     std::int32_t frame);

} // namespace fw
