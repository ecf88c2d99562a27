#pragma once

#include <linux/input.h>
#include <span>

namespace fw {

// Where the program's own input events go: one of its virtual input devices, or a test's record of them.
class InputSink {
public:
    virtual ~InputSink() = default;
    // Writes the events as they are, in order; the caller ends each report with its SYN_REPORT. False when
    // the device refused them.
    virtual bool write(std::span<const input_event> events) = 0;
};

// An event with no time: the kernel stamps what a virtual device sends.
inline input_event inputEvent(unsigned short type, unsigned short code, int value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

} // namespace fw
