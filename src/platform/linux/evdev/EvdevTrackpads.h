#pragma once

#include "log/EventLog.h"
#include "platform/MultitouchSource.h"
#include "platform/linux/ThreadWake.h"
#include "platform/linux/evdev/EvdevFrameDecoder.h"
#include "platform/linux/evdev/EvdevNode.h"
#include "platform/linux/evdev/TouchpadDiscovery.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace fw {

// The trackpads and Magic Mice that udev knows, their contact frames read from their event nodes on the
// "multitouch" thread. Devices are found when the list is asked for; a device unplugged lifts its fingers
// and stops delivering, and when it comes back it keeps its handle, its callback and whether it was
// started. A device that is plugged in for the first time gets a new handle and is listed from then on.
class EvdevTrackpads final : public MultitouchSource {
public:
    explicit EvdevTrackpads(EventLog& log);
    ~EvdevTrackpads() override;
    EvdevTrackpads(const EvdevTrackpads&) = delete;
    EvdevTrackpads& operator=(const EvdevTrackpads&) = delete;

    // The devices whose nodes can be read now. When trackpads are found but none can be read, the activity
    // log says once what would let the user read them.
    std::optional<std::vector<MultitouchDevice>> deviceList() override;
    std::optional<std::int64_t> familyID(MultitouchDevice device) override;
    std::optional<std::uint64_t> registryID(MultitouchDevice device) override;
    void setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) override;
    void start(MultitouchDevice device) override;
    void stop(MultitouchDevice device) override;

private:
    struct Device {
        TouchpadNode node;
        bool connected = true;
        bool started = false;
        ContactFrameCallback callback;
    };
    // A started, connected device's open node and the state of its contacts ("multitouch" thread only).
    struct Reader {
        EvdevNode node;
        EvdevFrameDecoder decoder;
    };
    using Readers = std::map<MultitouchDevice, Reader>;

    // The handle of the node's device, the one it had before when it comes back. The caller holds lock_.
    MultitouchDevice remember(const TouchpadNode& node);
    void change(MultitouchDevice device, const std::function<void(Device&)>& apply);
    void tellUnreadable(const std::string& node, const std::string& reason);

    // "multitouch" thread.
    void run();
    void reconcile(Readers& readers);
    void hotplug(udev_monitor* monitor);
    void read(MultitouchDevice device, Readers& readers);
    void close(MultitouchDevice device, Readers& readers);
    // Hands a frame to a started device's callback.
    void deliver(MultitouchDevice device, std::span<const MTTouch> records, double timestamp,
                 std::int32_t frame);

    EventLog& log_;
    std::once_flag unreadableTold_;
    std::once_flag absentTold_;
    ThreadWake wake_; // wakes the thread when what it should read has changed
    std::atomic<bool> stopping_{false};
    std::mutex lock_; // guards devices_ and thread_
    // Held while a frame is handed over, so that once stop() returns no frame of the device is on its way.
    // Taken before the callback's own locks, never while holding lock_.
    std::mutex delivering_;
    std::map<MultitouchDevice, Device> devices_;
    std::thread thread_;
};

} // namespace fw
