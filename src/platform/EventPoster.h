#pragma once

#include "platform/PostedEvent.h"

namespace fw {

// Posts synthetic input events. May be called from any thread.
class EventPoster {
public:
    virtual ~EventPoster() = default;
    // False when the event could not be made or posted; the caller skips it and goes on.
    virtual bool post(const PostedEvent& event) = 0;
};

} // namespace fw
