#include "platform/linux/uinput/UinputEvdevRelay.h"

#include "platform/linux/uinput/UinputRoute.h"
#include "support/FakeInputSink.h"
#include "support/LogMessages.h"
#include "support/UmockdevTestbed.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using Lines = std::vector<std::string>;

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
const std::string keyboardNode = "/dev/input/event3";

std::string hex(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        text += fmt::format("{:02X}", byte);
    }
    return text;
}

// The keyboard fixture with these keys, none of them down.
std::string keyboardIoctls(const std::vector<unsigned>& codes) {
    std::vector<unsigned char> keys(96);
    for (const unsigned code : codes) {
        keys[code / 8] |= 1u << (code % 8);
    }
    return fmt::format("@DEV {}\nEVIOCGBIT(1) 96 {}\nEVIOCGKEY(0) 96 {}\n", keyboardNode, hex(keys),
                       hex(std::vector<unsigned char>(96)));
}

std::vector<unsigned> fullKeyboard() {
    std::vector<unsigned> codes;
    for (unsigned code = KEY_ESC; code <= KEY_MICMUTE; ++code) {
        codes.push_back(code);
    }
    return codes;
}

InputTap::Swallowable keys() {
    return {.keys = {{.code = 46, .flags = 0x40000}}};
}
InputTap::Swallowable buttons() {
    return {.buttons = {{.code = 2}}};
}

class UinputEvdevRelayTest : public ::testing::Test {
protected:
    void plug(const std::vector<unsigned>& codes) {
        bed.addFromFile(fixtures + "keyboard.umockdev");
        bed.ioctls(keyboardNode, keyboardIoctls(codes));
        fd = FileDescriptor(::open(keyboardNode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(fd);
    }
    void press(unsigned short code, int value) {
        relay->passed(node, inputEvent(EV_KEY, code, value), false);
        relay->passed(node, inputEvent(EV_SYN, SYN_REPORT, 0), false);
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    testing::UmockdevTestbed bed;
    FileDescriptor fd;
    testing::FakeInputSink* keyboardSink = new testing::FakeInputSink;
    UinputRoute route{log,
                      {std::unique_ptr<InputSink>(keyboardSink), std::make_unique<testing::FakeInputSink>(),
                       std::make_unique<testing::FakeInputSink>()}};
    std::unique_ptr<EvdevRelay> relay = route.makeRelay();
    InputDeviceNode node{.devnode = keyboardNode,
                         .syspath = "/sys/devices/platform/i8042/serio0/input/input3/event3",
                         .name = "AT Translated Set 2 keyboard",
                         .registryID = 0x0d43,
                         .keys = true};
};

TEST_F(UinputEvdevRelayTest, AKeyboardIsTakenWhileAKeyBindingMaySwallowAndTheRouteIsNotReleased) {
    FW_INSIDE_UMOCKDEV();
    plug(fullKeyboard());
    relay->deviceOpened(node, fd.get());
    EXPECT_FALSE(relay->holds(node));
    // Held while not taken: the poster cannot lift it.
    press(KEY_LEFTCTRL, 1);
    EXPECT_EQ(route.heldElsewhere(), (std::set<std::uint16_t>{KEY_LEFTCTRL}));
    press(KEY_LEFTCTRL, 0);
    relay->swallowableChanged(buttons());
    EXPECT_FALSE(relay->holds(node));
    relay->swallowableChanged(keys());
    EXPECT_TRUE(relay->holds(node));
    press(KEY_LEFTCTRL, 1);
    relay->passed(node, inputEvent(EV_KEY, KEY_C, 1), true);
    relay->passed(node, inputEvent(EV_SYN, SYN_REPORT, 0), false);
    EXPECT_TRUE(route.heldElsewhere().empty());
    // Stopped, the program gives the keyboard back, with what it held; running again, it takes it back.
    route.setReleased(true);
    EXPECT_FALSE(relay->holds(node));
    route.setReleased(false);
    EXPECT_TRUE(relay->holds(node));
    press(KEY_A, 1);
    relay->swallowableChanged({});
    EXPECT_FALSE(relay->holds(node));
    EXPECT_EQ(keyboardSink->lines(), (Lines{"KEY_LEFTCTRL 1", "SYN_REPORT", "KEY_LEFTCTRL 0", "SYN_REPORT",
                                            "KEY_A 1", "SYN_REPORT", "KEY_A 0", "SYN_REPORT"}));
    relay->deviceClosed(node);
    EXPECT_FALSE(relay->holds(node));
}

TEST_F(UinputEvdevRelayTest, ADeviceWithAFewKeysOnlyIsNeverTaken) {
    FW_INSIDE_UMOCKDEV();
    plug({KEY_POWER, KEY_SLEEP});
    relay->deviceOpened(node, fd.get());
    relay->swallowableChanged(keys());
    EXPECT_FALSE(relay->holds(node));
    EXPECT_TRUE(logMessages(log).empty());
}

} // namespace
} // namespace fw
