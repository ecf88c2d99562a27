#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <set>

namespace fw {

// Where posted keys, buttons and pointer moves go as evdev codes: the program's own virtual devices, or a
// compositor's emulated input.
class EvdevOutput {
public:
    // What the poster may do while it has the output to itself: nothing else comes in between.
    class Posting {
    public:
        virtual ~Posting() = default;
        // The keys the person holds down that this output can let go of (those of the keyboards it has
        // taken from the desktop).
        virtual std::set<std::uint16_t> liftable() const = 0;
        // Presses or releases a key of the poster's own.
        virtual bool key(std::uint16_t code, bool down) = 0;
        // Lets go of a liftable key, or presses it back, without changing who holds it.
        virtual bool lift(std::uint16_t code, bool down) = 0;
        virtual bool button(std::uint16_t code, bool down) = 0;
        // Puts the pointer on a point of the desktop (global coordinates), so that a button after it is
        // pressed there; false when it cannot.
        virtual bool move(Point to) = 0;
        // Whether move can place the pointer at all (the desktop's layout is known).
        virtual bool placesPointer() const = 0;
    };

    virtual ~EvdevOutput() = default;
    // Runs `post` with the output to itself; its answer is the answer.
    virtual bool post(const std::function<bool(Posting&)>& post) = 0;
};

} // namespace fw
