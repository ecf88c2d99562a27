#include "platform/linux/uinput/UinputEvdevRelay.h"

#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/uinput/UinputRoute.h"
#include "support/Eventually.h"
#include "support/FakeInputSink.h"
#include "support/KeyboardIoctls.h"
#include "support/LogMessages.h"
#include "support/PluggedKeyboard.h"
#include "support/TemporaryFolder.h"
#include "support/UmockdevTestbed.h"

#include <atomic>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using Lines = std::vector<std::string>;

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
const std::string keyboardNode = "/dev/input/event3";

InputTap::Swallowable keys() {
    return {.keys = {{.code = 46, .flags = 0x40000}}};
}
InputTap::Swallowable buttons() {
    return {.buttons = {{.code = 2}}};
}

class UinputEvdevRelayTest : public ::testing::Test {
public:
    // The keyboard fixture with these keys.
    void addKeyboard(const std::vector<unsigned>& codes) {
        bed.addFromFile(fixtures + "keyboard.umockdev");
        bed.ioctls(keyboardNode, testing::keyboardIoctls(keyboardNode, codes));
    }
    void plug(const std::vector<unsigned>& codes) {
        addKeyboard(codes);
        fd = FileDescriptor(::open(keyboardNode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(fd);
    }
    void press(unsigned short code, int value) {
        relay->passed(node, inputEvent(EV_KEY, code, value), std::nullopt, false);
        relay->passed(node, inputEvent(EV_SYN, SYN_REPORT, 0), std::nullopt, false);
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
    std::atomic<bool> heardM = false; // the callback was asked about the M of relayedCtrlAltM
};

TEST_F(UinputEvdevRelayTest, AKeyboardIsTakenWhileAKeyBindingMaySwallowAndTheRouteIsNotReleased) {
    FW_INSIDE_UMOCKDEV();
    plug(testing::fullKeyboardKeys());
    relay->deviceOpened(node, fd.get());
    EXPECT_FALSE(relay->holds(node));
    // Held while not taken: the poster cannot lift it.
    press(KEY_LEFTCTRL, 1);
    EXPECT_EQ(route.heldElsewhere().all(), (std::set<std::uint16_t>{KEY_LEFTCTRL}));
    press(KEY_LEFTCTRL, 0);
    relay->swallowableChanged(buttons());
    EXPECT_FALSE(relay->holds(node));
    relay->swallowableChanged(keys());
    EXPECT_TRUE(relay->holds(node));
    press(KEY_LEFTCTRL, 1);
    relay->passed(node, inputEvent(EV_KEY, KEY_C, 1), std::nullopt, true);
    relay->passed(node, inputEvent(EV_SYN, SYN_REPORT, 0), std::nullopt, false);
    EXPECT_TRUE(route.heldElsewhere().all().empty());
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

// Answers each question on a thread of its own after `delay`; every thread is joined when it goes.
class SlowExecutor final : public Executor {
public:
    explicit SlowExecutor(std::chrono::milliseconds delay)
        : delay_(delay) {}
    ~SlowExecutor() override {
        for (auto& thread : threads_) {
            thread.join();
        }
    }
    void post(std::function<void()> work) override {
        const std::lock_guard guard(lock_);
        threads_.emplace_back([delay = delay_, work = std::move(work)] {
            std::this_thread::sleep_for(delay);
            work();
        });
    }

private:
    std::chrono::milliseconds delay_;
    std::mutex lock_; // guards threads_
    std::vector<std::thread> threads_;
};

// What the desktop would count as held after the lines a relay device was sent.
std::set<std::string> heldAfter(const Lines& lines) {
    std::set<std::string> held;
    for (const auto& line : lines) {
        const auto space = line.find(' ');
        if (space == std::string::npos) {
            continue;
        }
        const std::string code = line.substr(0, space);
        if (line.substr(space + 1) == "1") {
            held.insert(code);
        } else if (line.substr(space + 1) == "0") {
            held.erase(code);
        }
    }
    return held;
}

// Hands everything on to the relay it wraps, and tells once the tap has passed the recording's last key, the
// Ctrl let go, with its report: after that the relay is sent nothing more.
class LastKeyWatch final : public EvdevRelay {
public:
    LastKeyWatch(std::unique_ptr<EvdevRelay> relay, std::atomic<bool>& allPassed)
        : relay_(std::move(relay))
        , allPassed_(allPassed) {}
    void deviceOpened(const InputDeviceNode& device, int fd) override { relay_->deviceOpened(device, fd); }
    void deviceClosed(const InputDeviceNode& device) override { relay_->deviceClosed(device); }
    void swallowableChanged(const InputTap::Swallowable& swallowable) override {
        relay_->swallowableChanged(swallowable);
    }
    bool holds(const InputDeviceNode& device) const override { return relay_->holds(device); }
    void passed(const InputDeviceNode& device, const input_event& event,
                const std::optional<InputEvent>& reported, bool swallowed) override {
        relay_->passed(device, event, reported, swallowed);
        if (ctrlUp_ && event.type == EV_SYN) {
            allPassed_ = true;
        }
        ctrlUp_ = ctrlUp_ || (event.type == EV_KEY && event.code == KEY_LEFTCTRL && event.value == 0);
    }

private:
    std::unique_ptr<EvdevRelay> relay_;
    std::atomic<bool>& allPassed_;
    bool ctrlUp_ = false; // on the tap's thread only
};

// A recorded Ctrl+Alt+M through a real Wayland tap whose callback drops the M and answers after
// `answerTakes`: what the relay's keyboard was sent, once every key is up again or the tap is off.
Lines relayedCtrlAltM(UinputEvdevRelayTest& test, std::chrono::milliseconds answerTakes) {
    test.addKeyboard(testing::fullKeyboardKeys());
    std::atomic<bool> allPassed = false;
    TemporaryFolder folder;
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    PostedInputLedger ledger;
    LinuxInputTap tap(
        test.log, tl::unexpected(std::string("the session is Wayland")), ledger,
        EvdevInput{
            .layouts = KeyboardLayoutSource(
                DesktopFamily::other, {.configHome = folder.path() / "config", .systemKeyboard = system}),
            .doubleClickInterval = [] { return 0.4; },
            .relay = [&] { return std::make_unique<LastKeyWatch>(test.route.makeRelay(), allPassed); }});
    std::atomic<bool> allUp = false;
    std::atomic<bool> off = false;
    {
        SlowExecutor answers(answerTakes);
        const auto handle =
            tap.create({.eventMask = eventMask({InputEventType::keyDown, InputEventType::flagsChanged}),
                        .mode = InputTap::Mode::active},
                       answers, [&](const InputEvent& event) {
                           allUp = allUp || (event.type == InputEventType::flagsChanged && event.flags == 0);
                           off = off || event.type == InputEventType::tapDisabledByTimeout;
                           const bool m = event.type == InputEventType::keyDown && event.keyCode == 46;
                           test.heardM = test.heardM || m;
                           return m;
                       });
        EXPECT_TRUE(handle);
        handle->setSwallowable({.keys = {{.code = 46, .flags = 0x40000 | 0x80000}}});
        handle->setEnabled(true);
        testing::playKeys(test.bed, "ctrl-alt-m.keys");
        // A tap turned off hears no more, and the rest of the recording plays out unheard but relayed.
        EXPECT_TRUE(eventually([&] { return allPassed && (allUp || off); }));
    }
    return test.keyboardSink->lines();
}

TEST_F(UinputEvdevRelayTest, APressDroppedInTimeNeverReachesTheDesktop) {
    FW_INSIDE_UMOCKDEV();
    EXPECT_EQ(relayedCtrlAltM(*this, std::chrono::milliseconds(0)),
              (Lines{"KEY_LEFTCTRL 1", "SYN_REPORT", "KEY_LEFTALT 1", "SYN_REPORT", "KEY_LEFTALT 0",
                     "SYN_REPORT", "KEY_LEFTCTRL 0", "SYN_REPORT"}));
    EXPECT_TRUE(heardM);
}

// Past the deadline the press goes on in its place and the tap turns itself off, which gives the keyboard
// back with nothing held; the binding, whose callback had not heard the press yet, never fires on it.
TEST_F(UinputEvdevRelayTest, APressAnsweredLateReachesTheDesktopInOrder) {
    FW_INSIDE_UMOCKDEV();
    const Lines relayed = relayedCtrlAltM(*this, std::chrono::milliseconds(400));
    const Lines pressed{"KEY_LEFTCTRL 1", "SYN_REPORT", "KEY_LEFTALT 1", "SYN_REPORT", "KEY_M 1"};
    ASSERT_GE(relayed.size(), pressed.size());
    EXPECT_EQ(Lines(relayed.begin(), relayed.begin() + static_cast<long>(pressed.size())), pressed);
    EXPECT_TRUE(heldAfter(relayed).empty()) << ::testing::PrintToString(relayed);
    EXPECT_FALSE(heardM);
    EXPECT_THAT(logMessages(log), ::testing::Contains(::testing::HasSubstr("250 ms")));
}

} // namespace
} // namespace fw
