#include "platform/linux/uinput/InputRelay.h"

#include "support/FakeInputSink.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Lines = std::vector<std::string>;

constexpr InputRelay::DeviceID keyboardA = 0x0d43;
constexpr InputRelay::DeviceID keyboardB = 0x0d44;
constexpr InputRelay::DeviceID mouse = 0x0d45;

class InputRelayTest : public ::testing::Test {
protected:
    // One report of a grabbed device: its events, then the SYN_REPORT that ends it. A code in `drop` is
    // pressed with the answer to drop it.
    void report(InputRelay::DeviceID device, std::vector<input_event> events,
                std::vector<unsigned> drop = {}) {
        for (const auto& event : events) {
            const bool dropped = std::find(drop.begin(), drop.end(), event.code) != drop.end();
            relay.relay(device, event, dropped);
        }
        relay.relay(device, inputEvent(EV_SYN, SYN_REPORT, 0), false);
    }
    static input_event key(unsigned short code, int value) { return inputEvent(EV_KEY, code, value); }

    testing::FakeInputSink keys;
    testing::FakeInputSink pointer;
    InputRelay relay{keys, pointer};
};

TEST_F(InputRelayTest, EveryReportGoesOutInOrderOnTheDeviceOfItsKind) {
    report(keyboardA, {inputEvent(EV_MSC, MSC_SCAN, 0x1d), key(KEY_LEFTCTRL, 1)});
    report(keyboardA, {key(KEY_LEFTCTRL, 2)});
    report(keyboardA, {key(KEY_C, 1), key(KEY_C, 0), key(KEY_LEFTCTRL, 0)});
    report(mouse, {inputEvent(EV_REL, REL_X, -3), inputEvent(EV_REL, REL_Y, 7), key(BTN_LEFT, 1)});
    report(mouse, {inputEvent(EV_REL, REL_WHEEL, 1)});
    report(mouse, {key(BTN_LEFT, 0)});
    // Scan codes are the kernel's business: the relay's keyboard has none.
    EXPECT_EQ(keys.lines(), (Lines{"KEY_LEFTCTRL 1", "SYN_REPORT", "KEY_LEFTCTRL 2", "SYN_REPORT", "KEY_C 1",
                                   "KEY_C 0", "KEY_LEFTCTRL 0", "SYN_REPORT"}));
    EXPECT_EQ(pointer.lines(), (Lines{"REL_X -3", "REL_Y 7", "BTN_LEFT 1", "SYN_REPORT", "REL_WHEEL 1",
                                      "SYN_REPORT", "BTN_LEFT 0", "SYN_REPORT"}));
}

TEST_F(InputRelayTest, TheBytesWrittenAreWholeUntimedKernelRecords) {
    input_event read = key(KEY_A, 1);
    read.input_event_sec = 1765600000;
    read.input_event_usec = 250000;
    report(keyboardA, {read});
    input_event expected[2] = {inputEvent(EV_KEY, KEY_A, 1), inputEvent(EV_SYN, SYN_REPORT, 0)};
    ASSERT_EQ(keys.written.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(keys.written.data(), expected, sizeof expected), 0);
}

TEST_F(InputRelayTest, ADroppedPressTakesItsRepeatsAndReleaseWithIt) {
    report(keyboardA, {key(KEY_LEFTMETA, 1)});
    report(keyboardA, {key(KEY_M, 1)}, {KEY_M});
    report(keyboardA, {key(KEY_M, 2)});
    report(keyboardA, {key(KEY_M, 0), key(KEY_LEFTMETA, 0)});
    // Asked again, the same key passes.
    report(keyboardA, {key(KEY_M, 1)});
    EXPECT_EQ(keys.lines(), (Lines{"KEY_LEFTMETA 1", "SYN_REPORT", "KEY_LEFTMETA 0", "SYN_REPORT", "KEY_M 1",
                                   "SYN_REPORT"}));
    keys.clear();
    // A report left with nothing to say says nothing: no empty report reaches the desktop.
    report(mouse, {key(BTN_RIGHT, 1)}, {BTN_RIGHT});
    report(mouse, {key(BTN_RIGHT, 0)});
    EXPECT_TRUE(keys.written.empty());
    EXPECT_TRUE(pointer.written.empty());
}

TEST_F(InputRelayTest, KeysHeldAcrossTheGrabStayConsistent) {
    // Pressed before the grab: the release passes, whatever became of the press.
    report(keyboardA, {key(KEY_LEFTSHIFT, 0)});
    // Held when the grab ends: let go on the relay's keyboard, where the desktop saw them go down, after
    // the report half read.
    report(keyboardA, {key(KEY_LEFTALT, 1)});
    report(keyboardA, {key(KEY_X, 1)}, {KEY_X});
    relay.relay(keyboardA, key(KEY_Q, 1), false);
    relay.letGo(keyboardA);
    EXPECT_EQ(keys.lines(), (Lines{"KEY_LEFTSHIFT 0", "SYN_REPORT", "KEY_LEFTALT 1", "SYN_REPORT", "KEY_Q 1",
                                   "SYN_REPORT", "KEY_Q 0", "KEY_LEFTALT 0", "SYN_REPORT"}));
    keys.clear();
    // Taken again, the device starts afresh: the dropped key's release passes like any from before.
    report(keyboardA, {key(KEY_X, 0)});
    relay.letGo(keyboardA);
    EXPECT_EQ(keys.lines(), (Lines{"KEY_X 0", "SYN_REPORT"}));
}

TEST_F(InputRelayTest, AKeyTwoKeyboardsHoldStaysDownUntilBothLetGo) {
    report(keyboardA, {key(KEY_LEFTCTRL, 1)});
    report(keyboardB, {key(KEY_LEFTCTRL, 1)});
    report(keyboardA, {key(KEY_LEFTCTRL, 0)});
    // A release from before the grab must not lift a key the other keyboard holds.
    report(keyboardA, {key(KEY_LEFTCTRL, 0)});
    EXPECT_EQ(keys.lines(), (Lines{"KEY_LEFTCTRL 1", "SYN_REPORT"}));
    relay.letGo(keyboardB);
    EXPECT_EQ(keys.lines(), (Lines{"KEY_LEFTCTRL 1", "SYN_REPORT", "KEY_LEFTCTRL 0", "SYN_REPORT"}));
}

TEST_F(InputRelayTest, ThePosterLiftsAHeldKeyWithoutTakingItFromItsDevice) {
    report(keyboardA, {key(KEY_LEFTCTRL, 1)});
    keys.clear();
    relay.post([](InputRelay::Posting& posting) {
        EXPECT_EQ(posting.heldByDevices(), (std::set<std::uint16_t>{KEY_LEFTCTRL}));
        return posting.lift(KEY_LEFTCTRL, false) && posting.key(KEY_T, true) && posting.key(KEY_T, false) &&
               posting.lift(KEY_LEFTCTRL, true);
    });
    // The device still holds it: its release goes out.
    report(keyboardA, {key(KEY_LEFTCTRL, 0)});
    EXPECT_EQ(keys.lines(),
              (Lines{"KEY_LEFTCTRL 0", "SYN_REPORT", "KEY_T 1", "SYN_REPORT", "KEY_T 0", "SYN_REPORT",
                     "KEY_LEFTCTRL 1", "SYN_REPORT", "KEY_LEFTCTRL 0", "SYN_REPORT"}));
    keys.clear();
    // A key the poster holds is not the devices': the device's press and release leave it down.
    relay.post([](InputRelay::Posting& posting) {
        return posting.key(KEY_LEFTSHIFT, true) && posting.heldByDevices().empty();
    });
    report(keyboardA, {key(KEY_LEFTSHIFT, 1)});
    report(keyboardA, {key(KEY_LEFTSHIFT, 0)});
    EXPECT_EQ(keys.lines(), (Lines{"KEY_LEFTSHIFT 1", "SYN_REPORT"}));
}

TEST_F(InputRelayTest, AfterLostEventsWhatTheDeviceNoLongerHoldsGoesUp) {
    report(mouse, {key(BTN_LEFT, 1)});
    report(mouse, {key(BTN_RIGHT, 1)});
    report(mouse, {key(BTN_MIDDLE, 1)}, {BTN_MIDDLE});
    pointer.clear();
    // The reader fell behind while the left and middle buttons went up: the rest of the report the kernel
    // cut goes nowhere, and the right button, still down, stays down.
    relay.relay(mouse, inputEvent(EV_REL, REL_X, 40), false);
    relay.resync(mouse, {BTN_RIGHT});
    relay.relay(mouse, inputEvent(EV_REL, REL_X, 5), false);
    relay.relay(mouse, inputEvent(EV_SYN, SYN_REPORT, 0), false);
    report(mouse, {inputEvent(EV_REL, REL_Y, 2)});
    report(mouse, {key(BTN_MIDDLE, 1)});
    EXPECT_EQ(pointer.lines(),
              (Lines{"BTN_LEFT 0", "SYN_REPORT", "REL_Y 2", "SYN_REPORT", "BTN_MIDDLE 1", "SYN_REPORT"}));
}

// A press the keyboard refused leaves the poster holding nothing: its release does not go out, and the
// person's own press of the key does.
TEST_F(InputRelayTest, APressTheKeyboardRefusedTakesItsReleaseWithIt) {
    const auto post = [&](bool down) {
        return relay.post([down](InputRelay::Posting& posting) { return posting.key(KEY_A, down); });
    };
    keys.refuse = true;
    EXPECT_FALSE(post(true));
    keys.refuse = false;
    post(false);
    report(keyboardA, {key(KEY_A, 1)});
    report(keyboardA, {key(KEY_A, 0)});
    EXPECT_EQ(keys.lines(), (Lines{"KEY_A 1", "SYN_REPORT", "KEY_A 0", "SYN_REPORT"}));
}

} // namespace
} // namespace fw
