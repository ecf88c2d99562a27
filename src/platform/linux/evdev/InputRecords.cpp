#include "platform/linux/evdev/InputRecords.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace fw {

bool InputRecords::drain(int fd, const std::function<void(const input_event&)>& sink) {
    std::array<unsigned char, 64 * sizeof(input_event)> buffer{};
    for (;;) {
        const std::size_t kept = pending_.size();
        std::memcpy(buffer.data(), pending_.data(), kept);
        const ssize_t got = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (got < 0) {
            return errno == EAGAIN || errno == EINTR;
        }
        if (got == 0) {
            return false;
        }
        const std::size_t total = kept + static_cast<std::size_t>(got);
        const std::size_t whole = total / sizeof(input_event) * sizeof(input_event);
        for (std::size_t at = 0; at < whole; at += sizeof(input_event)) {
            input_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            sink(event);
        }
        pending_.assign(buffer.begin() + static_cast<std::ptrdiff_t>(whole),
                        buffer.begin() + static_cast<std::ptrdiff_t>(total));
    }
}

} // namespace fw
