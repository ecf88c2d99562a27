/*
 * Each overload wraps its event as a posted event's kind and hands it to the poster with the
 * synthetic key marker at the hardware location. The keystroke ignores both results, so neither
 * half stops the other.
 */
#include "actions/KeyEventSource.h"

namespace fw {

bool KeyEventSource::post(const KeyboardEvent& key) {
    return postMarked(key);
}

bool KeyEventSource::post(const MouseButtonEvent& click) {
    return postMarked(click);
}

bool KeyEventSource::post(const SystemDefinedEvent& mediaKey) {
    return postMarked(mediaKey);
}

void KeyEventSource::postKeystroke(std::uint16_t keyCode, std::uint64_t flags) {
    post(KeyboardEvent{keyCode, true, flags});
    post(KeyboardEvent{keyCode, false, flags});
}

bool KeyEventSource::postMarked(decltype(PostedEvent::kind) kind) {
    return poster_.post({std::move(kind), kSyntheticKeyMarker, PostedEvent::Location::hid});
}

} // namespace fw
