#pragma once

#include "platform/linux/uinput/InputSink.h"

#include <cstring>
#include <fmt/format.h>
#include <libevdev/libevdev.h>
#include <string>
#include <vector>

namespace fw::testing {

// Keeps what a virtual device would have been sent, byte for byte, and can refuse it.
class FakeInputSink final : public InputSink {
public:
    bool write(std::span<const input_event> events) override {
        if (refuse) {
            return false;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(events.data());
        written.insert(written.end(), bytes, bytes + events.size_bytes());
        return true;
    }

    // The events written, one a line in the kernel's names ("KEY_A 1", "SYN_REPORT"); empty when they are
    // not whole input_event records or carry a time, which the kernel would take from us.
    std::vector<std::string> lines() const {
        std::vector<std::string> text;
        if (written.size() % sizeof(input_event) != 0) {
            return text;
        }
        for (std::size_t at = 0; at < written.size(); at += sizeof(input_event)) {
            input_event event{};
            std::memcpy(&event, written.data() + at, sizeof event);
            if (event.input_event_sec != 0 || event.input_event_usec != 0) {
                return {};
            }
            const char* name = libevdev_event_code_get_name(event.type, event.code);
            const std::string code = name ? name : fmt::format("{}:{}", event.type, event.code);
            text.push_back(event.type == EV_SYN ? code : fmt::format("{} {}", code, event.value));
        }
        return text;
    }

    void clear() { written.clear(); }

    std::vector<unsigned char> written;
    bool refuse = false;
};

} // namespace fw::testing
