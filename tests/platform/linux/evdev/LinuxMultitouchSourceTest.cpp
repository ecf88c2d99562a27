#include "platform/linux/evdev/LinuxMultitouchSource.h"

#include "platform/linux/evdev/EvdevFrameDecoder.h"
#include "support/LogMessages.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <chrono>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace fw {
namespace {

using namespace ::testing;
using fw::testing::TouchRecording;
using fw::testing::UmockdevTestbed;
using Frame = std::pair<MultitouchDevice, std::vector<MTTouch>>;

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
const std::string touchpadSys =
    "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:05AC:0265.0001/input/input20/event7";

bool sameRecords(const std::vector<MTTouch>& a, std::span<const MTTouch> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(MTTouch)) == 0;
}

// Frames as the source hands them over, kept for the test's thread.
class FrameLog {
public:
    MultitouchSource::ContactFrameCallback callback() {
        return [this](MultitouchDevice device, const MTTouch* touches, std::int32_t count, double,
                      std::int32_t) {
            std::lock_guard guard(lock_);
            frames_.emplace_back(device, std::vector<MTTouch>(touches, touches + std::max(count, 0)));
            changed_.notify_all();
        };
    }
    std::size_t count() {
        std::lock_guard guard(lock_);
        return frames_.size();
    }
    // Waits until `count` frames have arrived, at most ten seconds; the frames so far.
    std::vector<Frame> waitFor(std::size_t count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return frames_.size() >= count; });
        return frames_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Frame> frames_;
};

// The touchpad's entries below its USB port, moved to the port next to it and a new event node.
std::string replug(std::string text) {
    for (const auto& [from, to] : {std::pair{"1-2", "1-3"},
                                   {"input20", "input22"},
                                   {"0265.0001", "0265.0003"},
                                   {"event7", "event9"},
                                   {"13:71", "13:73"},
                                   {"MINOR=71", "MINOR=73"}}) {
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, std::strlen(from), to);
        }
    }
    return text;
}
std::string replugged() {
    const std::string all = TouchRecording::readText(fixtures + "touchpad.umockdev");
    return replug(all.substr(0, all.find("P: /devices/pci0000:00/0000:00:14.0/usb1\n")));
}

// Inside the testbed: the devices of the fixtures, each replaying its recording when its node is opened.
class LinuxMultitouchSourceTest : public ::testing::Test {
protected:
    void plug(const std::string& device, const std::string& node, const TouchRecording& recording) {
        bed->addFromFile(fixtures + device);
        bed->ioctls(node, recording.ioctls(node));
        bed->events(node, recording.evemu());
    }
    void plugTouchpad(const TouchRecording& recording) {
        plug("touchpad.umockdev", "/dev/input/event7", recording);
    }
    static TouchRecording recording(const std::string& name) { return TouchRecording::load(fixtures + name); }

    std::vector<std::string> logged() const { return logMessages(log); }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    std::optional<UmockdevTestbed> bed =
        fw::testing::insideUmockdev() ? std::make_optional<UmockdevTestbed>() : std::nullopt;
    FrameLog frames;
};

TEST_F(LinuxMultitouchSourceTest, TrackpadsAndMagicMiceAreListedWithTheirFamiliesAndRegistryIds) {
    FW_INSIDE_UMOCKDEV();
    plugTouchpad(recording("two-finger-tap.touches"));
    plug("magic-mouse.umockdev", "/dev/input/event8", recording("magic-mouse-stroke.touches"));
    bed->addFromFile(fixtures + "keyboard.umockdev");
    LinuxMultitouchSource source(log);

    const auto devices = source.deviceList();
    ASSERT_EQ(devices, (std::vector<MultitouchDevice>{1, 2})); // the keyboard is neither
    EXPECT_EQ(source.familyID(1), 128);
    EXPECT_EQ(source.familyID(2), 113);
    EXPECT_EQ(source.registryID(1), makedev(13, 71));
    EXPECT_EQ(source.registryID(2), makedev(13, 72));
    EXPECT_EQ(source.familyID(3), std::nullopt);
    EXPECT_EQ(source.deviceList(), devices); // asking again finds the same handles
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(LinuxMultitouchSourceTest, AStartedDeviceDeliversTheFramesItsNodeReports) {
    FW_INSIDE_UMOCKDEV();
    const auto swipe = recording("two-finger-swipe-left.touches");
    plugTouchpad(swipe);
    LinuxMultitouchSource source(log);
    ASSERT_EQ(source.deviceList(), std::vector<MultitouchDevice>{1});
    source.setContactFrameCallback(1, frames.callback());
    source.start(1);

    // Read through libevdev, the frames are those the recording decodes to.
    EvdevFrameDecoder decoder(swipe.surface());
    std::vector<std::vector<MTTouch>> expected;
    for (const input_event& event : swipe.events) {
        if (decoder.feed(event)) {
            expected.emplace_back(decoder.frame().begin(), decoder.frame().end());
        }
    }
    const auto got = frames.waitFor(expected.size());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].first, 1u);
        EXPECT_TRUE(sameRecords(got[i].second, expected[i]));
    }
    EXPECT_TRUE(got.back().second.empty());
}

TEST_F(LinuxMultitouchSourceTest, AnUnpluggedDeviceLiftsItsFingersAndComesBackUnderItsHandle) {
    FW_INSIDE_UMOCKDEV();
    // Two fingers that stay down.
    const auto resting = TouchRecording::parse(R"(
key BTN_TOOL_FINGER BTN_TOOL_DOUBLETAP BTN_TOUCH
abs ABS_MT_SLOT 0 4 0
abs ABS_MT_POSITION_X 0 1000 10
abs ABS_MT_POSITION_Y 0 800 10
abs ABS_MT_TRACKING_ID 0 65535 0
at 0 ABS_MT_SLOT 0 ABS_MT_TRACKING_ID 1 ABS_MT_SLOT 1 ABS_MT_TRACKING_ID 2 BTN_TOOL_DOUBLETAP 1
)");
    plugTouchpad(resting);
    LinuxMultitouchSource source(log);
    ASSERT_EQ(source.deviceList(), std::vector<MultitouchDevice>{1});
    source.setContactFrameCallback(1, frames.callback());
    source.start(1);
    ASSERT_EQ(frames.waitFor(1).size(), 1u);

    bed->uevent(touchpadSys, "remove");
    auto got = frames.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].second.empty());
    // Its node goes only once the source has let go of it, as the lift says: umockdev passes every read of
    // a node through that node's ioctl socket and ends the process when the socket is gone, where the
    // kernel answers a read of an unplugged node with ENODEV.
    bed->remove(touchpadSys);

    // It comes back on another port and node, as a replugged device does.
    bed->addFromString(replugged());
    const auto tap = recording("two-finger-tap.touches");
    bed->ioctls("/dev/input/event9", tap.ioctls("/dev/input/event9"));
    bed->events("/dev/input/event9", tap.evemu());
    bed->uevent(replug(touchpadSys), "add");
    got = frames.waitFor(5);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[2].first, 1u);
    EXPECT_EQ(got[2].second.size(), 2u);
    EXPECT_EQ(source.deviceList(), std::vector<MultitouchDevice>{1});
    EXPECT_EQ(source.registryID(1), makedev(13, 73));
}

TEST_F(LinuxMultitouchSourceTest, AStoppedDeviceDeliversNothingMore) {
    FW_INSIDE_UMOCKDEV();
    // A finger that lands, and moves 0.3 s later.
    plugTouchpad(TouchRecording::parse(R"(
key BTN_TOOL_FINGER BTN_TOUCH
abs ABS_MT_SLOT 0 4 0
abs ABS_MT_POSITION_X 0 1000 10
abs ABS_MT_POSITION_Y 0 800 10
abs ABS_MT_TRACKING_ID 0 65535 0
at 0 ABS_MT_SLOT 0 ABS_MT_TRACKING_ID 1 ABS_MT_POSITION_X 100
at 0.3 ABS_MT_POSITION_X 200
)"));
    LinuxMultitouchSource source(log);
    ASSERT_EQ(source.deviceList(), std::vector<MultitouchDevice>{1});
    source.setContactFrameCallback(1, frames.callback());
    source.start(1);
    ASSERT_GE(frames.waitFor(1).size(), 1u);
    source.stop(1);
    // Once stop() is back no frame of the device is on its way: those so far are all it may deliver. On a
    // busy machine the move may be among them, when the test took longer than the recording to stop it.
    const std::size_t before = frames.count();
    // A second device whose last frame comes after the first device's move.
    auto stroke = recording("magic-mouse-stroke.touches");
    for (input_event& event : stroke.events) {
        event.input_event_usec = event.input_event_usec * 20 % 1'000'000;
    }
    plug("magic-mouse.umockdev", "/dev/input/event8", stroke);
    ASSERT_EQ(source.deviceList(), (std::vector<MultitouchDevice>{1, 2}));
    source.setContactFrameCallback(2, frames.callback());
    source.start(2);
    const auto got = frames.waitFor(before + 3);
    ASSERT_EQ(got.size(), before + 3);
    EXPECT_TRUE(got.back().second.empty());
    for (std::size_t i = before; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, 2u);
    }
}

TEST_F(LinuxMultitouchSourceTest, WhenNoTrackpadCanBeReadTheLogSaysOnceHowToFixIt) {
    FW_INSIDE_UMOCKDEV();
    bed->addFromFile(fixtures + "touchpad.umockdev"); // its node answers none of libevdev's questions
    LinuxMultitouchSource source(log);
    EXPECT_EQ(source.deviceList(), std::vector<MultitouchDevice>{});
    EXPECT_EQ(source.deviceList(), std::vector<MultitouchDevice>{});
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_THAT(logged()[0], StartsWith("Multitouch: no trackpad can be read (/dev/input/event7: "));
    EXPECT_THAT(logged()[0], HasSubstr("sudo usermod -aG input $USER"));
    EXPECT_THAT(logged()[0], HasSubstr(R"(ENV{ID_INPUT_TOUCHPAD}=="1", TAG+="uaccess")"));
}

TEST_F(LinuxMultitouchSourceTest, ADesktopWithoutATrackpadSaysSoOnce) {
    FW_INSIDE_UMOCKDEV();
    bed->addFromFile(fixtures + "keyboard.umockdev");
    LinuxMultitouchSource source(log);
    EXPECT_EQ(source.deviceList(), std::vector<MultitouchDevice>{});
    EXPECT_EQ(source.deviceList(), std::vector<MultitouchDevice>{});
    EXPECT_EQ(logged(),
              (std::vector<std::string>{"Multitouch: no trackpad found; touch gestures do not fire"}));
}

} // namespace
} // namespace fw
