#pragma once

#include "base/FileDescriptor.h"
#include "platform/linux/uinput/InputSink.h"

#include <cstdint>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// What a virtual input device says it can send.
struct UinputSpec {
    struct Axis {
        std::uint16_t code = 0;
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
    };
    std::string name{};
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::vector<std::uint16_t> keys{};     // EV_KEY codes, keys and buttons alike
    std::vector<std::uint16_t> relative{}; // EV_REL codes
    std::vector<Axis> absolute{};          // EV_ABS axes
};

// A virtual input device of the program's own, made through /dev/uinput, that the desktop reads like any
// other keyboard or mouse. It goes when the object goes.
class UinputDevice final : public InputSink {
public:
    // Fails with the reason (the node that cannot be opened, the request the kernel refused, with its error
    // text).
    static tl::expected<UinputDevice, std::string> create(const UinputSpec& spec,
                                                          const std::string& node = "/dev/uinput");

    UinputDevice(UinputDevice&&) noexcept = default;
    UinputDevice& operator=(UinputDevice&&) noexcept = default;
    ~UinputDevice() override;

    bool write(std::span<const input_event> events) override;

private:
    explicit UinputDevice(FileDescriptor fd)
        : fd_(std::move(fd)) {}

    FileDescriptor fd_;
};

} // namespace fw
