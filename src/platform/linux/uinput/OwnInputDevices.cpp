#include "platform/linux/uinput/OwnInputDevices.h"

#include "platform/linux/evdev/InputDevices.h"

#include <fmt/format.h>

namespace fw {

namespace {

// An id for the program's own devices that no manufacturer uses, told apart by product.
constexpr std::uint16_t ownVendor = 0x4657; // "FW"

std::vector<std::uint16_t> codeRange(std::uint16_t first, std::uint16_t last) {
    std::vector<std::uint16_t> codes;
    for (std::uint32_t code = first; code <= last; ++code) {
        codes.push_back(static_cast<std::uint16_t>(code));
    }
    return codes;
}

// The buttons a mouse has: the numbered ones some send, then left, right, middle and the side buttons.
std::vector<std::uint16_t> mouseButtons() {
    return codeRange(BTN_0, BTN_TASK);
}

std::string ownName(std::string_view what) {
    return fmt::format("{} {}", ownDeviceNamePrefix, what);
}

} // namespace

UinputSpec ownKeyboardSpec() {
    // The keys below the buttons, and the keyboard keys above them (KEY_OK onwards) up to the joystick's
    // trigger buttons.
    auto keys = codeRange(KEY_ESC, KEY_MICMUTE);
    const auto upper = codeRange(KEY_OK, BTN_TRIGGER_HAPPY - 1);
    keys.insert(keys.end(), upper.begin(), upper.end());
    return {.name = ownName("keyboard"), .vendor = ownVendor, .product = 1, .keys = std::move(keys)};
}

UinputSpec ownMouseSpec() {
    return {.name = ownName("mouse"),
            .vendor = ownVendor,
            .product = 2,
            .keys = mouseButtons(),
            .relative = {REL_X, REL_Y, REL_HWHEEL, REL_WHEEL}};
}

UinputSpec ownPointerSpec() {
    return {.name = ownName("pointer"),
            .vendor = ownVendor,
            .product = 3,
            .keys = mouseButtons(),
            .absolute = {{ABS_X, 0, kOwnPointerAxisSteps - 1}, {ABS_Y, 0, kOwnPointerAxisSteps - 1}}};
}

} // namespace fw
