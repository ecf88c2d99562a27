#pragma once

#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/keys/Keysyms.h"

#include <map>

namespace fw::testing {

// A small desktop keymap for posters' tests: the evdev key of each of a few symbols; a key code finds its key
// through the symbol it names, as on a US keyboard.
struct PosterKeys {
    std::map<std::uint32_t, std::uint16_t> keys;

    EvdevEventPoster::KeyOfKeysym ofKeysym() const {
        return [keys = keys](std::uint32_t keysym) -> std::optional<std::uint16_t> {
            const auto found = keys.find(keysym);
            return found == keys.end() ? std::nullopt : std::optional(found->second);
        };
    }
    EvdevEventPoster::KeyOfKeyCode ofKeyCode() const {
        return [of = ofKeysym()](std::int64_t keyCode) -> std::optional<std::uint16_t> {
            const auto keysym = Keysyms::keysymOfKey(keyCode);
            return keysym ? of(*keysym) : std::nullopt;
        };
    }
};

} // namespace fw::testing
