#pragma once

#include "platform/EventPoster.h"

#include <cstdint>

namespace fw {

// The program's own keystrokes, media keys and clicks. Everything posted through it enters the event stream
// as hardware input and carries the synthetic key marker, so the program's taps know its own events when they
// come back. It keeps no state: any thread, any number of copies.
class KeyEventSource {
public:
    explicit KeyEventSource(EventPoster& poster)
        : poster_(poster) {}

    // False when the event could not be made or posted.
    bool post(const KeyboardEvent& key);
    bool post(const MouseButtonEvent& click);
    bool post(const SystemDefinedEvent& mediaKey);

    // Key down, then key up, both with the flags; either is skipped on its own when it cannot be posted.
    void postKeystroke(std::uint16_t keyCode, std::uint64_t flags);

private:
    bool postMarked(decltype(PostedEvent::kind) kind);

    EventPoster& poster_;
};

} // namespace fw
