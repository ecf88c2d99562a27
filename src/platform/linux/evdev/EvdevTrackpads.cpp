#include "platform/linux/evdev/EvdevTrackpads.h"

#include <cstring>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace fw {

EvdevTrackpads::EvdevTrackpads(EventLog& log)
    : log_(log) {}

EvdevTrackpads::~EvdevTrackpads() {
    stopping_ = true;
    wake_.wake();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::optional<std::vector<MultitouchDevice>> EvdevTrackpads::deviceList() {
    const UdevPtr<udev> context(udev_new());
    if (!context) {
        return std::nullopt;
    }
    const auto found = findTouchpads(context.get());
    if (found.empty()) {
        std::call_once(absentTold_,
                       [this] { log_.append("Multitouch: no trackpad found; touch gestures do not fire"); });
    }
    std::vector<MultitouchDevice> list;
    std::optional<std::pair<std::string, std::string>> firstFailure;
    for (const auto& node : found) {
        // Opened once to learn that it can be read and reports contacts; the thread opens it again to read.
        if (auto opened = EvdevNode::open(node.devnode); !opened) {
            firstFailure = firstFailure.value_or(std::pair(node.devnode, opened.error()));
            continue;
        }
        std::lock_guard guard(lock_);
        list.push_back(remember(node));
    }
    if (list.empty() && firstFailure) {
        tellUnreadable(firstFailure->first, firstFailure->second);
    }
    wake_.wake();
    return list;
}

std::optional<std::int64_t> EvdevTrackpads::familyID(MultitouchDevice device) {
    std::lock_guard guard(lock_);
    const auto found = devices_.find(device);
    return found == devices_.end() ? std::nullopt : std::optional(found->second.node.familyID);
}

std::optional<std::uint64_t> EvdevTrackpads::registryID(MultitouchDevice device) {
    std::lock_guard guard(lock_);
    const auto found = devices_.find(device);
    if (found == devices_.end() || !found->second.connected) {
        return std::nullopt;
    }
    return found->second.node.registryID;
}

void EvdevTrackpads::setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) {
    change(device, [&](Device& state) { state.callback = std::move(callback); });
}

void EvdevTrackpads::start(MultitouchDevice device) {
    change(device, [](Device& state) { state.started = true; });
    std::lock_guard guard(lock_);
    if (!thread_.joinable() && !stopping_) {
        thread_ = std::thread([this] { run(); });
    }
}

void EvdevTrackpads::stop(MultitouchDevice device) {
    change(device, [](Device& state) { state.started = false; });
    const std::lock_guard waitForDelivery(delivering_);
}

MultitouchDevice EvdevTrackpads::remember(const TouchpadNode& node) {
    for (auto& [device, state] : devices_) {
        if (state.node.syspath == node.syspath ||
            (!state.connected && state.node.identity == node.identity)) {
            state.node = node;
            state.connected = true;
            return device;
        }
    }
    const MultitouchDevice device = devices_.size() + 1;
    devices_[device].node = node;
    return device;
}

void EvdevTrackpads::change(MultitouchDevice device, const std::function<void(Device&)>& apply) {
    {
        std::lock_guard guard(lock_);
        const auto found = devices_.find(device);
        if (found == devices_.end()) {
            return;
        }
        apply(found->second);
    }
    wake_.wake();
}

void EvdevTrackpads::tellUnreadable(const std::string& node, const std::string& reason) {
    std::call_once(unreadableTold_, [&] {
        log_.append(fmt::format(
            "Multitouch: no trackpad can be read ({}: {}); touch gestures do not fire. Add yourself to the "
            "\"input\" group (sudo usermod -aG input $USER, then log in again), or let the seat's user read "
            "trackpads with the udev rule ENV{{ID_INPUT_TOUCHPAD}}==\"1\", TAG+=\"uaccess\" in "
            "/etc/udev/rules.d/70-fernwright-trackpad.rules",
            node, reason));
    });
}

void EvdevTrackpads::run() {
    pthread_setname_np(pthread_self(), "multitouch");
    const UdevPtr<udev> context(udev_new());
    const UdevPtr<udev_monitor> monitor = inputMonitor(context.get());
    Readers readers;
    std::vector<pollfd> waits;
    std::vector<MultitouchDevice> waiting;
    while (!stopping_) {
        reconcile(readers);
        waits = {{wake_.fd(), POLLIN, 0}, {monitor ? udev_monitor_get_fd(monitor.get()) : -1, POLLIN, 0}};
        waiting.clear();
        for (const auto& [device, reader] : readers) {
            waits.push_back({reader.node.fd(), POLLIN, 0});
            waiting.push_back(device);
        }
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            continue;
        }
        if (waits[0].revents != 0) {
            wake_.clear();
        }
        if (waits[1].revents != 0) {
            hotplug(monitor.get());
        }
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (waits[i + 2].revents != 0) {
                read(waiting[i], readers);
            }
        }
    }
}

void EvdevTrackpads::reconcile(Readers& readers) {
    std::vector<std::pair<MultitouchDevice, std::string>> toOpen;
    std::vector<MultitouchDevice> toClose;
    {
        std::lock_guard guard(lock_);
        for (const auto& [device, state] : devices_) {
            const bool wanted = state.started && state.connected;
            if (wanted && !readers.contains(device)) {
                toOpen.emplace_back(device, state.node.devnode);
            } else if (!wanted && readers.contains(device)) {
                toClose.push_back(device);
            }
        }
    }
    for (const auto device : toClose) {
        close(device, readers);
    }
    for (const auto& [device, devnode] : toOpen) {
        auto opened = EvdevNode::open(devnode);
        if (!opened) {
            log_.append(fmt::format("Multitouch: cannot read {}: {}", devnode, opened.error()));
            change(device, [](Device& state) { state.connected = false; });
            continue;
        }
        const TouchSurface surface = opened->surface();
        readers.emplace(device, Reader{std::move(*opened), EvdevFrameDecoder(surface)});
    }
}

void EvdevTrackpads::hotplug(udev_monitor* monitor) {
    const UdevPtr<udev_device> device(udev_monitor_receive_device(monitor));
    if (!device) {
        return;
    }
    const char* action = udev_device_get_action(device.get());
    const char* syspath = udev_device_get_syspath(device.get());
    if (action == nullptr || syspath == nullptr) {
        return;
    }
    std::lock_guard guard(lock_);
    if (std::strcmp(action, "remove") == 0) {
        for (auto& [handle, state] : devices_) {
            if (state.node.syspath == syspath) {
                state.connected = false;
            }
        }
    } else if (std::strcmp(action, "add") == 0) {
        if (const auto node = touchpadNode(device.get())) {
            remember(*node);
        }
    }
}

void EvdevTrackpads::read(MultitouchDevice device, Readers& readers) {
    Reader& reader = readers.at(device);
    const bool alive = reader.node.drain([&](const input_event& event) {
        if (reader.decoder.feed(event)) {
            deliver(device, reader.decoder.frame(), reader.decoder.timestamp(), reader.decoder.frameNumber());
        }
    });
    if (!alive) {
        change(device, [](Device& state) { state.connected = false; });
        close(device, readers);
    }
}

void EvdevTrackpads::close(MultitouchDevice device, Readers& readers) {
    const auto found = readers.find(device);
    if (found == readers.end()) {
        return;
    }
    // A device that went away lifts what was on it; a stopped one is not delivered to.
    if (found->second.decoder.touching()) {
        deliver(device, std::span<const MTTouch>(), found->second.decoder.timestamp(),
                found->second.decoder.frameNumber() + 1);
    }
    readers.erase(found);
}

void EvdevTrackpads::deliver(MultitouchDevice device, std::span<const MTTouch> records, double timestamp,
                             std::int32_t frame) {
    const std::lock_guard delivery(delivering_);
    ContactFrameCallback callback;
    {
        std::lock_guard guard(lock_);
        const Device& state = devices_.at(device);
        if (!state.started) {
            return;
        }
        callback = state.callback;
    }
    // Outside lock_: the callback takes the recogniser's lock, and the engine may ask for the list meanwhile.
    if (callback) {
        callback(device, records.empty() ? nullptr : records.data(),
                 static_cast<std::int32_t>(records.size()), timestamp, frame);
    }
}

} // namespace fw
