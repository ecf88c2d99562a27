#pragma once

#include <functional>
#include <linux/input.h>
#include <vector>

namespace fw {

// Reads the kernel's input_event records from a non-blocking descriptor, whole records only: the start of a
// record that has not fully arrived waits for the next read.
class InputRecords {
public:
    // Hands every whole record waiting to sink, in order. False when the descriptor reached its end or failed
    // (a device that was unplugged, a pipe whose writer closed it).
    bool drain(int fd, const std::function<void(const input_event&)>& sink);

private:
    std::vector<unsigned char> pending_;
};

} // namespace fw
