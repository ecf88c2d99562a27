#include "platform/linux/uinput/DeviceGrab.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <linux/input.h>
#include <sys/ioctl.h>

namespace fw {

namespace {

template <std::size_t N> bool hasBit(const std::array<unsigned char, N>& bits, unsigned bit) {
    return bit / 8 < N && (bits[bit / 8] >> (bit % 8) & 1) != 0;
}

// A device that reports fingers: a touchpad or touch screen.
bool isTouchSurface(int fd) {
    std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
    std::array<unsigned char, ABS_MAX / 8 + 1> axes{};
    const bool readKeys = ::ioctl(fd, EVIOCGBIT(EV_KEY, keys.size()), keys.data()) >= 0;
    const bool readAxes = ::ioctl(fd, EVIOCGBIT(EV_ABS, axes.size()), axes.data()) >= 0;
    return (readKeys && hasBit(keys, BTN_TOOL_FINGER)) || (readAxes && hasBit(axes, ABS_MT_POSITION_X));
}

} // namespace

DeviceGrab::DeviceGrab(int fd, InputRelay::DeviceID device, InputRelay& relay)
    : fd_(fd)
    , device_(device)
    , relay_(relay)
    , touchSurface_(isTouchSurface(fd)) {}

DeviceGrab::~DeviceGrab() {
    letGo();
}

tl::expected<void, std::string> DeviceGrab::follow(bool wanted) {
    if (!wanted || touchSurface_) {
        letGo();
        return {};
    }
    if (held_ || !keysDown().empty()) {
        return {};
    }
    if (::ioctl(fd_, EVIOCGRAB, 1) != 0) {
        return tl::unexpected(fmt::format("the grab was refused: {}", std::strerror(errno)));
    }
    held_ = true;
    // A key pressed between the look and the grab went to the desktop: give the device back until it is up.
    if (!keysDown().empty()) {
        letGo();
    }
    return {};
}

// A device whose key state cannot be read counts as having every key down: it is never taken blind, and
// nothing it held is let go on a guess.
std::set<std::uint16_t> DeviceGrab::keysDown() const {
    std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
    const bool read = ::ioctl(fd_, EVIOCGKEY(keys.size()), keys.data()) >= 0;
    std::set<std::uint16_t> down;
    for (unsigned code = 0; code <= KEY_MAX; ++code) {
        if (!read || hasBit(keys, code)) {
            down.insert(static_cast<std::uint16_t>(code));
        }
    }
    return down;
}

void DeviceGrab::letGo() {
    if (!held_) {
        return;
    }
    ::ioctl(fd_, EVIOCGRAB, 0);
    held_ = false;
    relay_.letGo(device_);
}

} // namespace fw
