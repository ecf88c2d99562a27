#include "platform/linux/uinput/UinputDevice.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>

namespace fw {

namespace {

std::string failure(const char* what) {
    return fmt::format("{} failed: {}", what, std::strerror(errno));
}

// Every request that tells the kernel what the device sends, then the setup and the device itself; the first
// refusal names its request.
tl::expected<void, std::string> describe(int fd, const UinputSpec& spec) {
    const auto request = [fd](unsigned long number, unsigned long value,
                              const char* name) -> tl::expected<void, std::string> {
        if (::ioctl(fd, number, value) != 0) {
            return tl::unexpected(failure(name));
        }
        return {};
    };
    const auto each = [&](const auto& codes, unsigned long type, unsigned long number,
                          const char* name) -> tl::expected<void, std::string> {
        if (codes.empty()) {
            return {};
        }
        if (auto set = request(UI_SET_EVBIT, type, "UI_SET_EVBIT"); !set) {
            return set;
        }
        for (const auto& code : codes) {
            if (auto set = request(number, code, name); !set) {
                return set;
            }
        }
        return {};
    };
    std::vector<std::uint16_t> axes;
    for (const auto& axis : spec.absolute) {
        axes.push_back(axis.code);
    }
    for (auto step : {each(spec.keys, EV_KEY, UI_SET_KEYBIT, "UI_SET_KEYBIT"),
                      each(spec.relative, EV_REL, UI_SET_RELBIT, "UI_SET_RELBIT"),
                      each(axes, EV_ABS, UI_SET_ABSBIT, "UI_SET_ABSBIT")}) {
        if (!step) {
            return step;
        }
    }
    for (const auto& axis : spec.absolute) {
        uinput_abs_setup setup{};
        setup.code = axis.code;
        setup.absinfo.minimum = axis.minimum;
        setup.absinfo.maximum = axis.maximum;
        if (::ioctl(fd, UI_ABS_SETUP, &setup) != 0) {
            return tl::unexpected(failure("UI_ABS_SETUP"));
        }
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = spec.vendor;
    setup.id.product = spec.product;
    std::strncpy(setup.name, spec.name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    if (::ioctl(fd, UI_DEV_SETUP, &setup) != 0) {
        return tl::unexpected(failure("UI_DEV_SETUP"));
    }
    if (::ioctl(fd, UI_DEV_CREATE) != 0) {
        return tl::unexpected(failure("UI_DEV_CREATE"));
    }
    return {};
}

} // namespace

tl::expected<UinputDevice, std::string> UinputDevice::create(const UinputSpec& spec,
                                                             const std::string& node) {
    FileDescriptor fd(::open(node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        return tl::unexpected(fmt::format("{} cannot be opened: {}", node, std::strerror(errno)));
    }
    if (auto described = describe(fd.get(), spec); !described) {
        return tl::unexpected(fmt::format("{}: {}", node, described.error()));
    }
    return UinputDevice(std::move(fd));
}

UinputDevice::~UinputDevice() {
    if (fd_) {
        ::ioctl(fd_.get(), UI_DEV_DESTROY);
    }
}

bool UinputDevice::write(std::span<const input_event> events) {
    const auto* bytes = reinterpret_cast<const char*>(events.data());
    std::size_t left = events.size_bytes();
    while (left > 0) {
        const auto written = ::write(fd_.get(), bytes, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace fw
