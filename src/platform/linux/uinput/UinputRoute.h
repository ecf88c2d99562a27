#pragma once

#include "log/EventLog.h"
#include "platform/linux/evdev/EvdevRelay.h"
#include "platform/linux/evdev/HeldKeys.h"
#include "platform/linux/uinput/InputRelay.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tl/expected.hpp>

namespace fw {

class UinputEvdevRelay;

// The program's own virtual devices where it reads the input devices itself (Wayland), made once: the
// relay's keyboard and mouse, the poster's pointer, and the relay that the taps' device grabs and the
// poster share. It also keeps the keys held on the devices no grab holds, which the poster cannot lift.
class UinputRoute {
public:
    struct Sinks {
        std::unique_ptr<InputSink> keyboard;
        std::unique_ptr<InputSink> mouse;
        std::unique_ptr<InputSink> pointer;
    };

    explicit UinputRoute(EventLog& log, Sinks sinks);
    ~UinputRoute();
    UinputRoute(const UinputRoute&) = delete;
    UinputRoute& operator=(const UinputRoute&) = delete;

    // The devices made through `node`, or why they cannot be made. A node that is writable may still make
    // none (no uinput behind it).
    static tl::expected<std::unique_ptr<UinputRoute>, std::string>
    open(EventLog& log, const std::string& node = "/dev/uinput");

    InputRelay& relay() { return relay_; }
    InputSink& pointer() { return *sinks_.pointer; }

    // The relay of one active tap, which takes its keyboards and mice while a binding may swallow from
    // them. The route must outlive it.
    std::unique_ptr<EvdevRelay> makeRelay();

    // Lets go of every grab, and of those asked for meanwhile, until taken again: a process that stops
    // must not keep the keyboard from the desktop. Any thread but a tap's.
    void setReleased(bool released);
    bool released() const;

    // The keys held down on devices no grab holds. Any thread.
    const HeldKeys& heldElsewhere() const { return heldElsewhere_; }

private:
    friend class UinputEvdevRelay;
    void join(UinputEvdevRelay* relay);
    void leave(UinputEvdevRelay* relay);

    EventLog& log_;
    Sinks sinks_;
    InputRelay relay_;
    std::atomic<bool> released_ = false;
    // Taken before a relay's own lock, which is taken before the held keys' and the relay's.
    std::mutex relaysLock_; // guards relays_
    std::set<UinputEvdevRelay*> relays_;
    // What the taps read of the devices they do not hold; forgotten when the device goes or is taken.
    HeldKeys heldElsewhere_;
};

} // namespace fw
