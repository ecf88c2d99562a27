#pragma once

#include "platform/linux/uinput/InputSink.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace fw {

// While the program holds keyboards and mice with an exclusive grab, the desktop hears them only through
// this relay: every event the program does not drop goes out again through its own keyboard (keys) or
// mouse (buttons, motion, wheels), in the order read, a report at a time. The relay counts who holds each
// key down on its devices, so that a key two grabbed keyboards hold stays down until both let it go, a
// grab that ends lets go of what its device held, and the poster can lift a held modifier around a posted
// key and press it back after. Any thread.
class InputRelay {
public:
    // The registry id of a grabbed device; never 0.
    using DeviceID = std::uint64_t;

    // What the poster may do while it has the relay to itself: nothing the grabbed devices send comes in
    // between.
    class Posting {
    public:
        // The keys grabbed devices hold down on the relay's keyboard.
        std::set<std::uint16_t> heldByDevices() const;
        // Presses or releases a key of the poster's own, in a report of its own. A press the keyboard
        // refused leaves the key as it was, so its release does not go out either.
        bool key(std::uint16_t code, bool down);
        // Lets go of a key the grabbed devices hold, or presses it back, without changing who holds it.
        bool lift(std::uint16_t code, bool down);

    private:
        friend class InputRelay;
        explicit Posting(InputRelay& relay)
            : relay_(relay) {}
        InputRelay& relay_;
    };

    InputRelay(InputSink& keyboard, InputSink& mouse);

    // One event of a grabbed device, in the order read; `drop` only counts for a press, whose repeats and
    // release are then dropped with it. A release whose press came before the grab passes, unless the relay
    // holds the key for another device. Runs on the thread that reads the device.
    void relay(DeviceID device, const input_event& event, bool drop);
    // The device's grab ended: a report half read goes out, then the keys and buttons the device held on
    // the relay's devices go up. The desktop hears the device itself again.
    void letGo(DeviceID device);

    // The kernel dropped events of the device because its reader fell behind (SYN_DROPPED): what was read
    // of the report under way is forgotten, and so is the rest of it, and the keys and buttons the device
    // held on the relay that are not in `down` (as the device tells its state now) go up.
    void resync(DeviceID device, const std::set<std::uint16_t>& down);

    // Runs `post` with the relay to itself; its answer is the answer.
    bool post(const std::function<bool(Posting&)>& post);

private:
    // Who holds a key or button down on the relay's devices.
    static constexpr DeviceID poster = 0;

    struct Source {
        std::vector<input_event> report; // the events of the report being read
        std::set<std::uint16_t> held;    // keys and buttons pressed through the relay
        std::set<std::uint16_t> dropped; // presses dropped, until their release
        bool lost = false;               // the report under way lost events: it is forgotten
    };

    static bool isButton(std::uint16_t code);
    void keyEvent(Source& source, DeviceID device, const input_event& event, bool drop);
    // Counts one holder more or less; true when the device's key goes down or up with it.
    bool hold(std::uint16_t code, DeviceID holder, bool down);
    bool send(const std::vector<input_event>& events);
    bool sendKey(std::uint16_t code, int value);

    InputSink& keyboard_;
    InputSink& mouse_;
    std::mutex lock_; // guards everything below
    std::map<DeviceID, Source> sources_;
    std::map<std::uint16_t, std::set<DeviceID>> holders_;
};

} // namespace fw
