/*
 * Lists the media and display keys a systemControl action can press, each with its stored
 * spelling.
 */
#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// The media or display key that a systemControl action presses.
enum class SystemControl {
    playPause,
    nextTrack,
    previousTrack,
    volumeUp,
    volumeDown,
    mute,
    brightnessUp,
    brightnessDown
};

// One name per key, in the enumerators' order, eight in all; a new key needs its name here and the
// size raised.
template <> struct EnumStrings<SystemControl> {
    static constexpr std::array<std::string_view, 8> names{"playPause",    "nextTrack",     "previousTrack",
                                                           "volumeUp",     "volumeDown",    "mute",
                                                           "brightnessUp", "brightnessDown"};
};

} // namespace fw
