#include "platform/linux/uinput/UinputEvdevRelay.h"

#include "platform/linux/uinput/UinputRoute.h"

#include <array>
#include <fmt/format.h>
#include <sys/ioctl.h>

namespace fw {

namespace {

// A keyboard to type on: it has the letters, the space bar and Enter, as udev's own test for one asks.
bool isFullKeyboard(int fd) {
    std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
    if (::ioctl(fd, EVIOCGBIT(EV_KEY, keys.size()), keys.data()) < 0) {
        return false;
    }
    const auto has = [&](unsigned code) { return (keys[code / 8] >> (code % 8) & 1) != 0; };
    return has(KEY_A) && has(KEY_Z) && has(KEY_SPACE) && has(KEY_ENTER);
}

} // namespace

UinputEvdevRelay::UinputEvdevRelay(UinputRoute& route, EventLog& log)
    : route_(route)
    , log_(log) {
    route_.join(this);
}

UinputEvdevRelay::~UinputEvdevRelay() {
    route_.leave(this);
    const std::lock_guard guard(lock_);
    devices_.clear(); // every grab goes with its device
}

void UinputEvdevRelay::deviceOpened(const InputDeviceNode& device, int fd) {
    const std::lock_guard guard(lock_);
    Device& opened = devices_[device.syspath];
    opened.node = device;
    opened.keyboard = device.keys && isFullKeyboard(fd);
    opened.grab = std::make_unique<DeviceGrab>(fd, device.registryID, route_.relay());
    follow(opened);
}

void UinputEvdevRelay::deviceClosed(const InputDeviceNode& device) {
    const std::lock_guard guard(lock_);
    devices_.erase(device.syspath);
    route_.heldElsewhere_.forget(device.registryID);
}

void UinputEvdevRelay::swallowableChanged(const InputTap::Swallowable& swallowable) {
    const std::lock_guard guard(lock_);
    swallowable_ = swallowable;
    for (auto& [syspath, device] : devices_) {
        follow(device);
    }
}

void UinputEvdevRelay::followAll() {
    const std::lock_guard guard(lock_);
    for (auto& [syspath, device] : devices_) {
        follow(device);
    }
}

bool UinputEvdevRelay::holds(const InputDeviceNode& device) const {
    const std::lock_guard guard(lock_);
    const auto found = devices_.find(device.syspath);
    return found != devices_.end() && found->second.grab->held();
}

void UinputEvdevRelay::passed(const InputDeviceNode& node, const input_event& event,
                              const std::optional<InputEvent>&, bool swallowed) {
    const std::lock_guard guard(lock_);
    const auto found = devices_.find(node.syspath);
    if (found == devices_.end()) {
        return;
    }
    Device& device = found->second;
    if (device.grab->held()) {
        if (event.type == EV_SYN && event.code == SYN_DROPPED) {
            route_.relay().resync(node.registryID, device.grab->keysDown());
        } else {
            route_.relay().relay(node.registryID, event, swallowed);
        }
        return;
    }
    if (event.type == EV_KEY && event.value != 2) {
        route_.heldElsewhere_.note(node.registryID, event.code, event.value != 0);
    } else if (event.type == EV_SYN && event.code == SYN_REPORT) {
        follow(device); // a grab that waited for the keys to come up
    }
}

void UinputEvdevRelay::follow(Device& device) {
    const bool wanted = !route_.released() && ((device.keyboard && !swallowable_.keys.empty()) ||
                                               (device.node.pointer && !swallowable_.buttons.empty()));
    const bool held = device.grab->held();
    const auto followed = device.grab->follow(wanted);
    if (!followed && !device.refusalTold) {
        device.refusalTold = true;
        log_.append(fmt::format("Input relay: {} ({}) cannot be taken from the desktop ({}); its keys and "
                                "buttons are seen but never swallowed",
                                device.node.name, device.node.devnode, followed.error()));
    }
    if (!held && device.grab->held()) {
        route_.heldElsewhere_.forget(
            device.node.registryID); // nothing is down on it: the grab waited for that
    }
}

} // namespace fw
