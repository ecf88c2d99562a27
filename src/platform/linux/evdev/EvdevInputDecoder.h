#pragma once

#include "platform/InputEvent.h"
#include "platform/linux/keys/XkbKeymap.h"

#include <cstdint>
#include <linux/input.h>
#include <optional>
#include <vector>

namespace fw {

// Turns the key and button events read from the input devices into the events a tap reports, as the X11
// tap reports them: keys by the symbol they type without modifiers in the active layout, through the
// program's one keysym table, with the modifiers held on any keyboard as flags; buttons by the program's
// numbers (0 left, 1 right, 2 middle, 3 and up the side buttons) with their click count. One thread.
class EvdevInputDecoder {
public:
    EvdevInputDecoder(XkbKeymap keymap, double doubleClickInterval);

    // A new layout: keys held now count as up in it.
    void setKeymap(XkbKeymap keymap);

    // The event for one evdev event of the device with this registry id; none for what no tap reports
    // (reports, motion, the wheel, keys we do not map).
    std::optional<InputEvent> decode(const input_event& event, std::uint64_t senderID);

    // Lets go of every key the device held, as when it is unplugged.
    void forget(std::uint64_t senderID);

private:
    struct Held {
        std::uint64_t sender = 0;
        std::uint16_t code = 0;
    };

    std::optional<InputEvent> key(const input_event& event, std::uint64_t senderID);
    std::optional<InputEvent> button(const input_event& event, std::uint64_t senderID);
    void press(std::uint64_t senderID, std::uint16_t code, bool down);
    std::uint64_t heldFlags() const;

    XkbKeymap keymap_;
    std::int64_t doubleClickInterval_; // microseconds
    std::vector<Held> held_;
    std::uint16_t lastButton_ = 0;
    std::int64_t lastClick_ = 0;
    std::int64_t clicks_ = 0;
};

} // namespace fw
