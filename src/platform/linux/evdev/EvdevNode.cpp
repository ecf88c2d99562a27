#include "platform/linux/evdev/EvdevNode.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>

namespace fw {
namespace {

std::optional<AxisRange> axis(const libevdev* device, unsigned int code) {
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    if (info == nullptr) {
        return std::nullopt;
    }
    return AxisRange{info->minimum, info->maximum, info->resolution};
}

} // namespace

std::optional<TouchSurface> touchSurface(const libevdev* device) {
    const auto x = axis(device, ABS_MT_POSITION_X);
    const auto y = axis(device, ABS_MT_POSITION_Y);
    if (!x || !y) {
        return std::nullopt;
    }
    const int slots = libevdev_get_num_slots(device);
    return TouchSurface{.x = *x,
                        .y = *y,
                        .touchMajor = axis(device, ABS_MT_TOUCH_MAJOR),
                        .touchMinor = axis(device, ABS_MT_TOUCH_MINOR),
                        .pressure = axis(device, ABS_MT_PRESSURE),
                        .slotCount = slots > 0 ? slots : 1,
                        .semiMultitouch = libevdev_has_property(device, INPUT_PROP_SEMI_MT) == 1};
}

EvdevNode::EvdevNode(FileDescriptor fd, std::unique_ptr<libevdev, Free> device, TouchSurface surface)
    : fd_(std::move(fd))
    , device_(std::move(device))
    , surface_(surface) {}

tl::expected<EvdevNode, std::string> EvdevNode::open(const std::string& path,
                                                     std::optional<TouchSurface> plainSurface) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        return tl::unexpected(std::string(std::strerror(errno)));
    }
    libevdev* raw = nullptr;
    const int rc = libevdev_new_from_fd(fd.get(), &raw);
    std::unique_ptr<libevdev, Free> device(rc == 0 ? raw : nullptr);
    if (!device) {
        if (plainSurface) {
            return EvdevNode(std::move(fd), nullptr, *plainSurface);
        }
        return tl::unexpected(fmt::format("not an input device ({})", std::strerror(-rc)));
    }
    const auto surface = touchSurface(device.get());
    if (!surface) {
        return tl::unexpected(std::string("reports no contact positions"));
    }
    return EvdevNode(std::move(fd), std::move(device), *surface);
}

bool EvdevNode::drain(const std::function<void(const input_event&)>& sink) {
    return device_ ? drainDevice(sink) : drainPlain(sink);
}

bool EvdevNode::drainDevice(const std::function<void(const input_event&)>& sink) {
    unsigned int flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event event{};
        const int rc = libevdev_next_event(device_.get(), flags, &event);
        if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
            sink(event);
        } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
            // The first is the SYN_DROPPED itself; what follows restores the device's state and ends in a
            // report, so the frames go on from what is really on the surface.
            if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                sink(event);
            }
            flags = LIBEVDEV_READ_FLAG_SYNC;
        } else if (rc == -EAGAIN) {
            if (flags == LIBEVDEV_READ_FLAG_NORMAL) {
                return true;
            }
            flags = LIBEVDEV_READ_FLAG_NORMAL;
        } else {
            return false;
        }
    }
}

bool EvdevNode::drainPlain(const std::function<void(const input_event&)>& sink) {
    return records_.drain(fd_.get(), sink);
}

} // namespace fw
