/*
 * Checks CompositorShortcutRelay, which registers the tap's swallowable key chords with a fake
 * compositor shortcut service. The relay is fed each key event the tap passed on, and it posts a
 * passed press back through a fake poster while the chord is lifted. The fake shortcuts service
 * and poster write to one journal, and the tests compare and clear it after each step. Unit tests
 * drive the relay by hand with raw evdev events. Two tests run a real LinuxInputTap over a
 * umockdev keyboard replaying a recorded Ctrl+Alt+M, once alone and once beside the uinput route.
 */
#include "platform/linux/wayland/CompositorShortcutRelay.h"

#include "platform/fake/FakeEventPoster.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/evdev/SplitEvdevRelay.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/uinput/UinputRoute.h"
#include "support/FakeCompositorShortcuts.h"
#include "support/FakeInputSink.h"
#include "support/KeyboardIoctls.h"
#include "support/PluggedKeyboard.h"
#include "support/TemporaryFolder.h"
#include "support/UmockdevTestbed.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using Press = InputTap::Swallowable::Press;

// In the journal, ctrl+alt is printed as 0xc0000 and ctrl alone as 0x40000.
constexpr std::uint64_t control = Keysyms::controlFlag, option = Keysyms::optionFlag;
// 46 is the key code that events and journal entries use for M; raw events use KEY_M.
constexpr std::int64_t keyM = 46;
const Press ctrlAltM{keyM, control | option};
const std::string keyboardNode = "/dev/input/event3";

// The keyboard reports keys only and the mouse reports pointer only; holds() is checked against
// both.
const InputDeviceNode keyboard{.devnode = keyboardNode,
                               .syspath = "/sys/devices/platform/i8042/serio0/input/input3/event3",
                               .name = "AT Translated Set 2 keyboard",
                               .registryID = 0x0d43,
                               .keys = true};
const InputDeviceNode mouse{.devnode = "/dev/input/event5",
                            .syspath = "/sys/devices/usb1/1-4/input/input24/event5",
                            .name = "USB Optical Mouse",
                            .registryID = 0x0d45,
                            .pointer = true};

// Builds the event that the tap reports for a key press, with the keyboard's registryID as sender.
InputEvent keyDown(std::int64_t code, std::uint64_t flags) {
    return {
        .type = InputEventType::keyDown, .keyCode = code, .flags = flags, .senderID = keyboard.registryID};
}

class CompositorShortcutRelayTest : public ::testing::Test {
protected:
    // One key event of the keyboard as the tap passes it on, with what the tap reported of it.
    void passed(unsigned short code, int value, const std::optional<InputEvent>& reported,
                bool swallowed = false, const InputDeviceNode& device = keyboard) {
        // Each key event is followed by a SYN_REPORT that has no reported event, as the kernel
        // frames key events.
        relay->passed(device, inputEvent(EV_KEY, code, value), reported, swallowed);
        relay->passed(device, inputEvent(EV_SYN, SYN_REPORT, 0), std::nullopt, false);
    }
    // Returns and clears the journal, so each check sees only what happened since the last call.
    Journal journal() {
        const Journal entries = fake.entries();
        fake.clear();
        return entries;
    }

    FakeJournal fake;
    testing::FakeCompositorShortcuts shortcuts{fake};
    FakeEventPoster poster{fake};
    HeldKeys held;
    // Kept behind a unique_ptr so that reset() destroys it and the entry written on destruction
    // can be checked.
    std::unique_ptr<EvdevRelay> relay = std::make_unique<CompositorShortcutRelay>(shortcuts, poster, held);
};

TEST_F(CompositorShortcutRelayTest, TheRegisteredSetFollowsWhatMaySwallowAndGoesWithTheRelay) {
    const Press ctrlM{keyM, control};
    // Only the key chords are sent to the compositor; the button is ignored.
    relay->swallowableChanged({.keys = {ctrlAltM, ctrlM}, .buttons = {{.code = 2}}});
    EXPECT_EQ(journal(), (Journal{"shortcuts.set 46/0xc0000 46/0x40000"}));
    EXPECT_TRUE(relay->holds(keyboard));
    // The relay holds the keyboard while any key chord is registered, and never holds a
    // pointer-only device.
    EXPECT_FALSE(relay->holds(mouse)); // buttons are not the compositor's to take
    // Only the buttons changed: the compositor is not asked again.
    relay->swallowableChanged({.keys = {ctrlAltM, ctrlM}});
    EXPECT_TRUE(journal().empty());
    // Disabled, or the editor records a key: nothing stays registered.
    relay->swallowableChanged({});
    EXPECT_EQ(journal(), (Journal{"shortcuts.set"}));
    EXPECT_FALSE(relay->holds(keyboard));
    // Registers ctrl+M again, so that the next step can show this registration survives.
    relay->swallowableChanged({.keys = {ctrlM}});
    // A second tap's relay that never registered anything leaves the first one's registrations alone.
    CompositorShortcutRelay(shortcuts, poster, held).swallowableChanged({});
    EXPECT_EQ(journal(), (Journal{"shortcuts.set 46/0x40000"}));
    // Destroying the relay clears the registrations it made.
    relay.reset();
    EXPECT_EQ(journal(), (Journal{"shortcuts.set"}));
}

TEST_F(CompositorShortcutRelayTest, OnlyAPassedPressTheCompositorTookIsPostedOnWithItsChordLifted) {
    // The chord is lifted around the posted press so that the compositor does not take the press
    // again, then put back before the release is posted.
    const Journal postedOn{"shortcuts.lift 46/0xc0000",
                           "post key 46 down flags=0xc0000 marker=0x46576b657973",
                           "shortcuts.back 46/0xc0000", "post key 46 up flags=0xc0000 marker=0x46576b657973"};
    struct Case {
        const char* what;
        std::optional<InputEvent> press;
        bool swallowed = false;
        bool refused = false; // another program holds the chord
        bool lifted = false;  // the process was stopped
        Journal expected{};
        bool heldPressDropped = false; // the compositor drops a press of a key still held
    };
    // Such a compositor gets the press once the key is up, its release right after it.
    const Journal postedOnOnceUp{
        "shortcuts.lift 46/0xc0000", "post key 46 down flags=0xc0000 marker=0x46576b657973",
        "post key 46 up flags=0xc0000 marker=0x46576b657973", "shortcuts.back 46/0xc0000"};
    // Only "passed" posts with the chord held, and "passed, held press dropped" posts once the key
    // is up. When the tap swallowed the press, when another program holds the chord, when the
    // relay was lifted, for an unregistered chord or for an unreported key, nothing is posted.
    const Case cases[] = {
        {"passed", keyDown(keyM, control | option), false, false, false, postedOn},
        {"passed, held press dropped", keyDown(keyM, control | option), false, false, false, postedOnOnceUp,
         true},
        {"swallowed, held press dropped", keyDown(keyM, control | option), true, false, false, {}, true},
        {"swallowed", keyDown(keyM, control | option), true},
        {"refused", keyDown(keyM, control | option), false, true},
        {"lifted", keyDown(keyM, control | option), false, false, true},
        {"another chord of the key", keyDown(keyM, control)},
        {"a key the tap does not report", std::nullopt},
    };
    relay->swallowableChanged({.keys = {ctrlAltM}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // refused lists chords that the fake will not grant, which stands for another program
        // holding them.
        shortcuts.refused = c.refused ? std::vector{ctrlAltM} : std::vector<Press>{};
        shortcuts.setLifted(c.lifted);
        // With pressOfHeldKey false, the fake drops a press posted while its key is down, so the
        // relay must wait for the release.
        shortcuts.pressOfHeldKey = !c.heldPressDropped;
        // Clears whatever the previous case left.
        journal();
        passed(KEY_M, 1, c.press, c.swallowed);
        passed(KEY_M, 2, c.press, c.swallowed); // the window in front repeats the key itself
        // Before the release, entries exist only in the case that posts at once.
        EXPECT_EQ(fake.entries().empty(), c.heldPressDropped || c.expected.empty());
        passed(KEY_M, 0, InputEvent{.type = InputEventType::keyUp, .keyCode = keyM}, c.swallowed);
        EXPECT_EQ(journal(), c.expected);
    }
}

TEST_F(CompositorShortcutRelayTest, APressPostedOnIsLetUpWhenItsKeyboardGoes) {
    relay->swallowableChanged({.keys = {ctrlAltM}});
    // The modifiers pass unreported; only M is reported, with the ctrl+alt chord.
    passed(KEY_LEFTCTRL, 1, std::nullopt);
    passed(KEY_LEFTALT, 1, std::nullopt);
    passed(KEY_M, 1, keyDown(keyM, control | option));
    // held tracks every raw key that is down, reported or not.
    EXPECT_EQ(held.all(), (std::set<std::uint16_t>{KEY_LEFTCTRL, KEY_LEFTALT, KEY_M}));
    journal();
    // Closing the device posts the release of the posted M only, and empties held.
    relay->deviceClosed(keyboard);
    EXPECT_EQ(journal(), (Journal{"post key 46 up flags=0xc0000 marker=0x46576b657973"}));
    EXPECT_TRUE(held.all().empty());
}

// A recorded Ctrl+Alt+M from an emulated keyboard through a real Wayland tap whose callback answers `drop`
// for the M, with a relay made by `relay`; once every key is up again.
void tapCtrlAltM(EventLog& log, bool drop, const EvdevRelayMaker& relay) {
    // Builds an emulated keyboard from a recorded umockdev device whose ioctls answer as a full
    // keyboard.
    testing::UmockdevTestbed bed;
    bed.addFromFile(std::string(FW_FIXTURES_DIR) + "/evdev/keyboard.umockdev");
    bed.ioctls(keyboardNode, testing::keyboardIoctls(keyboardNode, testing::fullKeyboardKeys()));
    TemporaryFolder folder;
    // Gives the tap a us system layout and a config home with no files in it.
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    PostedInputLedger ledger;
    LinuxInputTap tap(log, tl::unexpected(std::string("the session is Wayland")), ledger,
                      EvdevInput{.layouts = KeyboardLayoutSource(
                                     DesktopFamily::other,
                                     {.configHome = folder.path() / "config", .systemKeyboard = system}),
                                 .doubleClickInterval = [] { return 0.4; },
                                 .relay = relay});
    // Runs each callback at once on the tap's thread, so the answer reaches the tap without a
    // queue.
    struct Inline final : Executor {
        void post(std::function<void()> work) override { work(); }
    } answers;
    // Set once a flagsChanged event with no flags arrives, which means every modifier is up again.
    std::atomic<bool> allUp = false;
    const auto handle =
        tap.create({.eventMask = eventMask({InputEventType::keyDown, InputEventType::flagsChanged}),
                    .mode = InputTap::Mode::active},
                   answers, [&](const InputEvent& event) {
                       allUp = allUp || (event.type == InputEventType::flagsChanged && event.flags == 0);
                       // Drops only key-down events, and only when drop is set.
                       return drop && event.type == InputEventType::keyDown;
                   });
    ASSERT_TRUE(handle);
    // A button goes in with the keys; the relay registers only the keys.
    handle->setSwallowable({.keys = {ctrlAltM}, .buttons = {{.code = 2}}});
    handle->setEnabled(true);
    testing::playKeys(bed, "ctrl-alt-m.keys");
    // Waits up to 500 × 10 ms = 5 s for the recording to finish.
    for (int wait = 0; wait < 500 && !allUp; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(allUp);
}

TEST_F(CompositorShortcutRelayTest, AnEmulatedKeyboardsChordIsPostedOnOnlyWhenTheBindingPassesIt) {
    FW_INSIDE_UMOCKDEV();
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    // The same fixture journal serves both runs; journal() clears it after each.
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop);
        tapCtrlAltM(log, drop,
                    [&] { return std::make_unique<CompositorShortcutRelay>(shortcuts, poster, held); });
        // The tap tells of the layout it reads keys by before anything may be swallowed.
        Journal expected{"shortcuts.layout", "shortcuts.set 46/0xc0000"};
        // When the callback lets the M pass, the relay posts it on with the chord lifted.
        if (!drop) {
            expected.insert(expected.end(), {"shortcuts.lift 46/0xc0000",
                                             "post key 46 down flags=0xc0000 marker=0x46576b657973",
                                             "shortcuts.back 46/0xc0000",
                                             "post key 46 up flags=0xc0000 marker=0x46576b657973"});
        }
        // The tap goes at the end of tapCtrlAltM, and its relay clears the registration.
        expected.push_back("shortcuts.set");
        EXPECT_EQ(journal(), expected);
    }
}

// Where both routes exist the compositor takes the keys and the program's own devices only the buttons: the
// keyboard is never grabbed, so its keys reach the desktop themselves.
TEST_F(CompositorShortcutRelayTest, BesideTheUinputRouteTheCompositorTakesTheKeys) {
    FW_INSIDE_UMOCKDEV();
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    // Keeps a raw pointer to the first sink so it can be inspected after the route takes
    // ownership.
    auto* keyboardSink = new testing::FakeInputSink;
    UinputRoute route{log,
                      {std::unique_ptr<InputSink>(keyboardSink), std::make_unique<testing::FakeInputSink>(),
                       std::make_unique<testing::FakeInputSink>()}};
    tapCtrlAltM(log, false, [&] {
        // The split relay gets the compositor relay first and the route's own relay second.
        return std::make_unique<SplitEvdevRelay>(
            std::make_unique<CompositorShortcutRelay>(shortcuts, poster, held), route.makeRelay());
    });
    EXPECT_EQ(journal(),
              (Journal{"shortcuts.layout", "shortcuts.set 46/0xc0000", "shortcuts.lift 46/0xc0000",
                       "post key 46 down flags=0xc0000 marker=0x46576b657973", "shortcuts.back 46/0xc0000",
                       "post key 46 up flags=0xc0000 marker=0x46576b657973", "shortcuts.set"}));
    // The keyboard sink received nothing, so no key went through the program's own devices.
    EXPECT_TRUE(keyboardSink->written.empty());
}

} // namespace
} // namespace fw
