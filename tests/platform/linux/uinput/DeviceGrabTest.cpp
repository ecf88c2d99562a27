#include "platform/linux/uinput/DeviceGrab.h"

#include "support/FakeInputSink.h"
#include "support/KeyboardIoctls.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>

namespace fw {
namespace {

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
const std::string keyboardNode = "/dev/input/event3";
const std::string touchpadNode = "/dev/input/event7";
constexpr InputRelay::DeviceID keyboard = 0x0d43;

class DeviceGrabTest : public ::testing::Test {
protected:
    void plugKeyboard(const std::vector<unsigned>& down) {
        bed.emplace();
        bed->addFromFile(fixtures + "keyboard.umockdev");
        bed->ioctls(keyboardNode, testing::keyboardIoctls(keyboardNode, testing::fullKeyboardKeys(), down));
    }
    static FileDescriptor open(const std::string& node) {
        return FileDescriptor(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }

    std::optional<testing::UmockdevTestbed> bed;
    testing::FakeInputSink keys;
    testing::FakeInputSink mouse;
    InputRelay relay{keys, mouse};
};

TEST_F(DeviceGrabTest, AKeyboardIsTakenWhileWantedAndGivenBackWithWhatItHeld) {
    FW_INSIDE_UMOCKDEV();
    plugKeyboard({});
    const auto fd = open(keyboardNode);
    ASSERT_TRUE(fd);
    {
        DeviceGrab grab(fd.get(), keyboard, relay);
        ASSERT_TRUE(grab.follow(false));
        EXPECT_FALSE(grab.held());
        ASSERT_TRUE(grab.follow(true));
        EXPECT_TRUE(grab.held());
        relay.relay(keyboard, inputEvent(EV_KEY, KEY_LEFTMETA, 1), false);
        relay.relay(keyboard, inputEvent(EV_SYN, SYN_REPORT, 0), false);
        ASSERT_TRUE(grab.follow(false));
        EXPECT_FALSE(grab.held());
        EXPECT_EQ(keys.lines(),
                  (std::vector<std::string>{"KEY_LEFTMETA 1", "SYN_REPORT", "KEY_LEFTMETA 0", "SYN_REPORT"}));
        keys.clear();
        // Taken again, and still held when the program ends: ending lets go too.
        ASSERT_TRUE(grab.follow(true));
        relay.relay(keyboard, inputEvent(EV_KEY, KEY_A, 1), false);
        relay.relay(keyboard, inputEvent(EV_SYN, SYN_REPORT, 0), false);
    }
    EXPECT_EQ(keys.lines(), (std::vector<std::string>{"KEY_A 1", "SYN_REPORT", "KEY_A 0", "SYN_REPORT"}));
}

TEST_F(DeviceGrabTest, NoDeviceIsTakenWithAKeyDownOrFingersOnIt) {
    FW_INSIDE_UMOCKDEV();
    plugKeyboard({KEY_LEFTCTRL});
    const auto touches = testing::TouchRecording::load(fixtures + "two-finger-tap.touches");
    bed->addFromFile(fixtures + "touchpad.umockdev");
    bed->ioctls(touchpadNode, touches.ioctls(touchpadNode));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor notAnInputDevice(ends[0]), writer(ends[1]);
    struct Case {
        std::string what;
        int fd;
    };
    const auto keyboardFd = open(keyboardNode);
    const auto touchpadFd = open(touchpadNode);
    const Case cases[] = {
        {"a keyboard with Ctrl down", keyboardFd.get()},
        {"a touchpad", touchpadFd.get()},
        {"a node whose keys cannot be read", notAnInputDevice.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.fd, 0);
        DeviceGrab grab(c.fd, keyboard, relay);
        EXPECT_TRUE(grab.follow(true));
        EXPECT_FALSE(grab.held());
    }
}

} // namespace
} // namespace fw
