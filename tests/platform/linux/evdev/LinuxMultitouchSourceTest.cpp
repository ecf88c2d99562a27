#include "platform/linux/evdev/LinuxDeviceRegistry.h"
#include "platform/linux/evdev/LinuxMultitouchSource.h"
#include "support/LogMessages.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <chrono>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using namespace ::testing;
using fw::testing::TouchRecording;
using fw::testing::UmockdevTestbed;

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
const std::string touchpadSys = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:05AC:0265.0001/input/"
                                "input20/event7";

// Frames as the source hands them over, kept for the test's thread.
class FrameLog {
public:
    MultitouchSource::ContactFrameCallback callback() {
        return [this](MultitouchDevice device, const MTTouch* touches, std::int32_t count, double, std::int32_t) {
            std::lock_guard guard(lock_);
            frames_.emplace_back(device, std::vector<MTTouch>(touches, touches + std::max(count, 0)));
            changed_.notify_all();
        };
    }
    // Waits until `count` frames have arrived, at most a few seconds; the frames so far.
    std::vector<std::pair<MultitouchDevice, std::vector<MTTouch>>> waitFor(std::size_t count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return frames_.size() >= count; });
        return frames_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<MultitouchDevice, std::vector<MTTouch>>> frames_;
};

class LinuxMultitouchSourceTest : public ::testing::Test {
protected:
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
};

TEST_F(LinuxMultitouchSourceTest, ATouchpadIsListedAndItsContactsArrive) {
    FW_INSIDE_UMOCKDEV();
    UmockdevTestbed bed;
    const auto recording = TouchRecording::load(fixtures + "two-finger-swipe-left.touches");
    bed.addFromFile(fixtures + "touchpad.umockdev");
    bed.ioctls("/dev/input/event7", recording.ioctls("/dev/input/event7"));
    bed.events("/dev/input/event7", recording.evemu());
    LinuxMultitouchSource source(log);
    const auto devices = source.deviceList();
    ASSERT_EQ(devices, std::vector<MultitouchDevice>{1});
    EXPECT_EQ(source.familyID(1), 128);
    FrameLog frames;
    source.setContactFrameCallback(1, frames.callback());
    source.start(1);
    const auto got = frames.waitFor(6);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].second.size(), 2u);
    EXPECT_TRUE(got[5].second.empty());
}

} // namespace
} // namespace fw
