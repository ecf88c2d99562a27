#include "platform/linux/LinuxInputTap.h"

#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/ShortTimeSlice.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/XInputTap.h"
#include "support/Eventually.h"
#include "support/InputWindowSuite.h"
#include "support/KeyCodes.h"
#include "support/KeyboardDevices.h"
#include "support/LogMessages.h"
#include "support/SettingsDaemon.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <xcb/res.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr std::uint64_t shiftFlag = 0x20000, controlFlag = 0x40000, optionFlag = 0x80000,
                        commandFlag = 0x100000;
constexpr std::uint32_t keysymB = 0x62, keysymC = 0x63;

// The threads of this process that hold the short slice now.
std::set<int> shortSlicedThreads() {
    std::set<int> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const int thread = std::stoi(entry.path().filename().string());
        if (timeSliceOf(thread) == std::chrono::nanoseconds(shortTimeSlice)) {
            threads.insert(thread);
        }
    }
    return threads;
}

// What a tap's callback saw, in order, and a way to wait for one event.
class Seen {
public:
    void add(const InputEvent& event) {
        const std::lock_guard guard(lock_);
        events_.push_back(event);
        arrived_.notify_all();
    }
    std::optional<InputEvent> waitFor(const std::function<bool(const InputEvent&)>& wanted,
                                      std::chrono::milliseconds deadline = 5s) {
        std::unique_lock wait(lock_);
        std::optional<InputEvent> found;
        arrived_.wait_for(wait, deadline, [&] {
            for (const auto& event : events_) {
                if (wanted(event)) {
                    found = event;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    std::vector<InputEvent> events() {
        const std::lock_guard guard(lock_);
        return events_;
    }
    void forget() {
        const std::lock_guard guard(lock_);
        events_.clear();
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<InputEvent> events_;
};

std::function<bool(const InputEvent&)> key(InputEventType type, std::int64_t code) {
    return [=](const InputEvent& event) { return event.type == type && event.keyCode == code; };
}

const std::uint64_t keyMask = eventMask({InputEventType::keyDown, InputEventType::keyUp,
                                         InputEventType::flagsChanged, InputEventType::systemDefined});

// A person's press of Control-P, not a repeat.
bool isControlP(const InputEvent& event) {
    return event.keyCode == keyP && event.sourceUserData == 0 && !event.autorepeat &&
           event.type == InputEventType::keyDown && event.flags == controlFlag;
}

// A slave keyboard floated off its master, as if unplugged, until plugged in again: at the latest when this
// ends, for the suite's later tests.
class Unplugged {
public:
    Unplugged(const XcbConnection& x, std::uint16_t keyboard)
        : x_(x)
        , keyboard_(keyboard) {
        xcb_connection_t* c = x.get();
        const XcbReply<xcb_input_xi_query_device_reply_t> devices{
            xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, keyboard), nullptr)};
        master_ = devices ? xcb_input_xi_query_device_infos_iterator(devices.get()).data->attachment : 0;
        const xcb_input_detach_slave_t detach{XCB_INPUT_HIERARCHY_CHANGE_TYPE_DETACH_SLAVE, 2, keyboard, {}};
        unplugged_ = master_ != 0 && change(&detach);
    }
    ~Unplugged() { plugIn(); }
    Unplugged(const Unplugged&) = delete;
    Unplugged& operator=(const Unplugged&) = delete;

    bool unplugged() const { return unplugged_; }
    bool plugIn() {
        const xcb_input_attach_slave_t attach{XCB_INPUT_HIERARCHY_CHANGE_TYPE_ATTACH_SLAVE, 2, keyboard_,
                                              master_};
        unplugged_ = unplugged_ && !change(&attach);
        return !unplugged_;
    }

private:
    template <typename Change> bool change(const Change* change) {
        const XcbReply<xcb_generic_error_t> error{xcb_request_check(
            x_.get(), xcb_input_xi_change_hierarchy_checked(
                          x_.get(), 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change)))};
        return !error;
    }

    const XcbConnection& x_;
    std::uint16_t keyboard_;
    std::uint16_t master_ = 0;
    bool unplugged_ = false;
};

// A key the server does not repeat while this lasts, then repeats as by default again.
class NotRepeated {
public:
    NotRepeated(const XcbConnection& x, xcb_keycode_t keycode)
        : x_(x)
        , keycode_(keycode) {
        set(XCB_AUTO_REPEAT_MODE_OFF);
    }
    ~NotRepeated() { set(XCB_AUTO_REPEAT_MODE_DEFAULT); }
    NotRepeated(const NotRepeated&) = delete;
    NotRepeated& operator=(const NotRepeated&) = delete;

private:
    void set(std::uint32_t mode) {
        const std::uint32_t values[] = {keycode_, mode};
        const XcbReply<xcb_generic_error_t> error{xcb_request_check(
            x_.get(),
            xcb_change_keyboard_control_checked(x_.get(), XCB_KB_KEY | XCB_KB_AUTO_REPEAT_MODE, values))};
        EXPECT_FALSE(error);
    }

    const XcbConnection& x_;
    xcb_keycode_t keycode_;
};

class LinuxInputTapTest : public InputWindowSuite<LinuxInputTapTest> {
protected:
    void SetUpWithServer() override {
        InputWindowSuite::SetUpWithServer();
        if (HasFatalFailure()) {
            return;
        }
        taps.emplace(log, server->display(), ledger);
        poster.emplace(log, server->display(), ledger, Keysyms::optionFlag);
        // Connected now, not in the first callback that posts, which must answer within the tap's deadline.
        poster->prepare();
    }

    // A tap whose callback notes every event and answers with `drop`.
    std::unique_ptr<InputTap::Handle> tap(InputTap::Mode mode, std::uint64_t mask,
                                          std::function<bool(const InputEvent&)> drop = {}) {
        auto handle = taps->create({mask, mode}, loop, [this, drop](const InputEvent& event) {
            seen.add(event);
            return drop && drop(event);
        });
        EXPECT_NE(handle, nullptr);
        return handle;
    }
    // Enables the tap and waits until the server holds its grabs.
    static void start(InputTap::Handle& handle, const InputTap::Swallowable& swallowable = {}) {
        handle.setSwallowable(swallowable);
        handle.setEnabled(true);
        ASSERT_TRUE(dynamic_cast<XInputTap&>(handle).waitUntilInForce(5s));
    }
    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        ASSERT_EQ(server->run(arguments), 0);
    }
    bool heldInServer(xcb_keycode_t keycode) const {
        xcb_connection_t* c = connection->get();
        const XcbReply<xcb_query_keymap_reply_t> keymap{
            xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr)};
        return keymap && (keymap->keys[keycode / 8] >> (keycode % 8) & 1) != 0;
    }
    // Control held on a keyboard, P pressed once C has come for it, then let go of and, unless `pressedAgain`
    // already, pressed again at once.
    void pressAgainFast(std::uint16_t keyboard, xcb_keycode_t control, xcb_keycode_t p,
                        bool pressedAgain = false) {
        window->forget();
        typeOn(*connection, keyboard, control, true);
        typeOn(*connection, keyboard, p, true);
        ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
        typeOn(*connection, keyboard, p, false);
        if (!pressedAgain) {
            typeOn(*connection, keyboard, p, true);
        }
    }
    // How many clients the server has, by its X-Resource extension.
    std::uint32_t serverClients() const {
        xcb_connection_t* c = connection->get();
        const XcbReply<xcb_res_query_clients_reply_t> clients{
            xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr)};
        return clients ? clients->num_clients : 0;
    }
    // Another program's connection, which grabs Ctrl+Alt+B on the root as a window manager grabs its
    // shortcuts; none, after a failure, where it could not.
    std::unique_ptr<XcbConnection> grabbingControlAltB() const {
        auto other = XcbConnection::open(server->display());
        if (!other) {
            ADD_FAILURE() << other.error();
            return nullptr;
        }
        xcb_connection_t* c = (*other)->get();
        const xcb_keycode_t b = *X11Keyboard::load(c).keycodeOf(keysymB);
        const XcbReply<xcb_generic_error_t> refused{xcb_request_check(
            c, xcb_grab_key_checked(c, 1, (*other)->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, b,
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
        EXPECT_EQ(refused, nullptr);
        return refused ? nullptr : std::move(*other);
    }
    void postKey(std::int64_t code, bool down, std::uint64_t flags = 0) {
        ASSERT_TRUE(poster->post(
            {KeyboardEvent{static_cast<std::uint16_t>(code), down, flags}, kSyntheticKeyMarker}));
    }
    // A tap with Control-P mirrored onto C: each of the person's Control-P posts C and is swallowed.
    // `afterFirstRelease` runs once C's first release is posted.
    std::unique_ptr<InputTap::Handle> mirrorControlP(std::function<void()> afterFirstRelease = {}) {
        auto handle =
            tap(InputTap::Mode::active, keyMask, [this, afterFirstRelease](const InputEvent& event) {
                const bool up =
                    event.keyCode == keyP && event.sourceUserData == 0 && event.type == InputEventType::keyUp;
                if (isControlP(event) || up) {
                    postKey(keyC, !up);
                }
                if (up && afterFirstRelease && !std::exchange(releasedOnce, true)) {
                    afterFirstRelease();
                }
                return isControlP(event);
            });
        start(*handle, {.keys = {{keyP, controlFlag}}});
        return handle;
    }
    // Control held on the keyboard and P tapped twice fast (pressed again by the test unless `pressedAgain`
    // already): both presses fire the binding, P never reaches the window, and Control stays the person's.
    void expectBothChordsFire(std::uint16_t person, bool pressedAgain = false);

    Seen seen;
    bool releasedOnce = false; // the callback's own
    std::optional<LinuxInputTap> taps;
    std::optional<LinuxEventPoster> poster;
    // Last, so gone first: a callback still running when its test ends finishes before what it uses goes.
    ThreadTimerLoop loop{"tap-test"};
};

TEST_F(LinuxInputTapTest, ObservesTypedKeysAndMarksOnlyItsOwn) {
    auto handle = tap(InputTap::Mode::listenOnly, keyMask);
    start(*handle);
    xdotool({"key", "shift+a"});
    const auto typed = seen.waitFor(key(InputEventType::keyDown, keyA));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->flags, shiftFlag);
    EXPECT_EQ(typed->sourceUserData, 0) << "xdotool's keys come from the XTest device too, but are not ours";
    EXPECT_TRUE(seen.waitFor(key(InputEventType::flagsChanged, keyShift)));

    postKey(keyF19, true);
    postKey(keyF19, false);
    const auto own = seen.waitFor(key(InputEventType::keyUp, keyF19));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->sourceUserData, kSyntheticKeyMarker);
    EXPECT_TRUE(window->waitFor("KeyPress 0x61 state=0x1"));
}

// The server holds a claimed key until an active tap's callback answers, so both the tap's reader and the
// thread its callback runs on ask for the short slice; a listening tap delays no key and asks for none.
TEST_F(LinuxInputTapTest, AnActiveTapsReaderAndCallbackThreadHoldTheShortSliceAndAListeningTapsDoNot) {
    if (!timeSliceOf(0)) {
        GTEST_SKIP() << "the kernel reads back no slice of a thread's own";
    }
    for (const auto mode : {InputTap::Mode::active, InputTap::Mode::listenOnly}) {
        const bool active = mode == InputTap::Mode::active;
        SCOPED_TRACE(active ? "active" : "listening");
        const std::set<int> before = shortSlicedThreads();
        std::atomic<int> callbackThread{0};
        ThreadTimerLoop caseLoop{"tap-case"};
        auto handle = taps->create({keyMask, mode}, caseLoop, [&](const InputEvent&) {
            callbackThread = static_cast<int>(gettid());
            return false;
        });
        ASSERT_NE(handle, nullptr);
        start(*handle, {.keys = {{keyA, 0}}});
        xdotool({"key", "a"});
        ASSERT_TRUE(eventually([&] { return callbackThread != 0; }, 5s));

        std::set<int> asked;
        std::ranges::set_difference(shortSlicedThreads(), before, std::inserter(asked, asked.end()));
        if (active) {
            EXPECT_EQ(asked.size(), 2u) << "the reader and the callback's thread, and nothing they started";
            EXPECT_TRUE(asked.contains(callbackThread));
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST_F(LinuxInputTapTest, AMediaKeyIsASystemDefinedEventWithItsKeyType) {
    auto handle = tap(InputTap::Mode::listenOnly, keyMask);
    start(*handle);
    xdotool({"key", "XF86AudioPlay"});
    const auto play =
        seen.waitFor([](const InputEvent& event) { return event.type == InputEventType::systemDefined; });
    ASSERT_TRUE(play);
    EXPECT_EQ(play->subtype, 8);
    EXPECT_EQ(play->data1, 16 << 16 | 0x0A00); // play/pause, pressed
}

TEST_F(LinuxInputTapTest, SwallowsOrReplaysOnlyTheClaimedKey) {
    auto handle = tap(InputTap::Mode::active, keyMask, [](const InputEvent& event) {
        return event.keyCode == keyB && event.flags == shiftFlag;
    });
    start(*handle, {.keys = {{keyB, shiftFlag}, {keyB, 0}}});
    window->lines();
    xdotool({"key", "shift+b", "b", "c"});
    ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    const auto lines = window->lines();
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x62 state=0x1"))) << "the callback swallowed ⇧B";
    EXPECT_THAT(lines, Contains("KeyPress 0x62 state=0x0")) << "B alone was replayed";
    EXPECT_TRUE(seen.waitFor(key(InputEventType::keyDown, 8)));
}

// A chord the desktop keeps for a shortcut of its own is never claimed, though the program binds it: GNOME's
// window manager grabs its shortcuts on the focused window's frame, where the tap's grab on the root would
// take the key from it. Only the chord the desktop names is left, and the log says so once.
TEST_F(LinuxInputTapTest, AChordTheDesktopKeepsIsSeenButNeverClaimed) {
    LinuxInputTap keeping(log, server->display(), ledger, std::nullopt, {},
                          {{keysymB, shiftFlag, "the desktop's shortcut (<Shift>b)"}});
    auto handle = keeping.create({keyMask, InputTap::Mode::active}, loop, [this](const InputEvent& event) {
        seen.add(event);
        return event.keyCode == keyB;
    });
    ASSERT_NE(handle, nullptr);
    start(*handle, {.keys = {{keyB, shiftFlag}, {keyB, 0}}});
    start(*handle, {.keys = {{keyB, shiftFlag}, {keyB, controlFlag}}}); // taken again: told once
    window->lines();
    xdotool({"key", "shift+b", "ctrl+b", "c"});
    ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    const auto lines = window->lines();
    EXPECT_THAT(lines, Contains("KeyPress 0x62 state=0x1")) << "the desktop's chord reached the window";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x61 state=0x4"))) << "the program's own chord was swallowed";
    EXPECT_TRUE(seen.waitFor([](const InputEvent& event) {
        return event.keyCode == keyB && event.flags == shiftFlag && event.type == InputEventType::keyDown;
    })) << "seen all the same";
    const auto told = std::ranges::count_if(logMessages(log), [](const std::string& line) {
        return line.find("the key of the desktop's shortcut (<Shift>b) is seen but never swallowed") !=
               std::string::npos;
    });
    EXPECT_EQ(told, 1);
}

// Whether a press of `detail` (a key's or a button's, as `type` says) comes to another program's connection.
bool reaches(xcb_connection_t* c, std::uint8_t type, std::uint8_t detail) {
    bool reached = false;
    return eventually([&] {
        while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            reached = reached || ((event->response_type & 0x7f) == type && press->detail == detail);
        }
        return reached;
    });
}

// A window manager that grabs its shortcuts with core grabs on the root (marco, openbox) keeps them: the
// server sets the tap's XInput grab of the same chord beside the core one, and the grab made last would take
// the press from the window manager. Only that chord is left to it, in every lock combination: the key's
// other chords stay the program's (plain F4 beside openbox's Alt+F4), also when the key is grabbed again.
TEST_F(LinuxInputTapTest, AChordAnotherProgramGrabsOnTheRootIsSeenButNeverClaimed) {
    const auto other = grabbingControlAltB();
    ASSERT_TRUE(other);
    xcb_connection_t* c = other->get();
    const xcb_keycode_t b = *X11Keyboard::load(c).keycodeOf(keysymB);
    auto handle = tap(InputTap::Mode::active, keyMask,
                      [](const InputEvent& event) { return event.keyCode == keyB || event.keyCode == keyA; });
    start(*handle, {.keys = {{keyB, controlFlag | optionFlag}, {keyB, 0}, {keyA, controlFlag}}});
    start(*handle,
          {.keys = {{keyB, controlFlag | optionFlag}, {keyB, 0}, {keyB, shiftFlag}, {keyA, controlFlag}}});
    xdotool({"key", "ctrl+alt+b", "b", "shift+b", "ctrl+a", "c"});
    ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    EXPECT_TRUE(reaches(c, XCB_KEY_PRESS, b)) << "the other program's grab took its chord";
    const auto lines = window->lines();
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x62 state=0x0"))) << "the key's own chord was swallowed";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x62 state=0x1"))) << "and so was one added after";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x61 state=0x4"))) << "the program's own chord was swallowed";
    EXPECT_TRUE(seen.waitFor([](const InputEvent& event) {
        return event.keyCode == keyB && event.flags == (controlFlag | optionFlag) &&
               event.type == InputEventType::keyDown;
    })) << "seen all the same";
    const auto told = std::ranges::count(
        logMessages(log),
        "Input tap: Ctrl+Alt+B is claimed by another program; it is seen but never swallowed");
    EXPECT_EQ(told, 1) << "said once, though the key was grabbed again";
}

// The bindings loaded again (after each save) ask again for a chord another program held, though the key's
// chords stay the same: one still held stays the other program's, unsaid again; one it let go of meanwhile (a
// window manager reconfigured, a program quit) is claimed.
TEST_F(LinuxInputTapTest, AChordAnotherProgramLetGoOfIsClaimedWhenTheBindingsAreLoadedAgain) {
    const auto other = XcbConnection::open(server->display());
    ASSERT_TRUE(other) << other.error();
    xcb_connection_t* c = (*other)->get();
    const xcb_keycode_t b = *X11Keyboard::load(c).keycodeOf(keysymB);
    const auto controlAlt = static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    const XcbReply<xcb_generic_error_t> refused{
        xcb_request_check(c, xcb_grab_key_checked(c, 1, (*other)->root(), controlAlt, b, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_ASYNC))};
    ASSERT_EQ(refused, nullptr);
    auto handle =
        tap(InputTap::Mode::active, keyMask, [](const InputEvent& event) { return event.keyCode == keyB; });
    const InputTap::Swallowable bindings{.keys = {{keyB, controlFlag | optionFlag}}};
    const auto told = [&](const std::string& line) { return std::ranges::count(logMessages(log), line); };
    const std::string theirs =
        "Input tap: Ctrl+Alt+B is claimed by another program; it is seen but never swallowed";
    const std::string ours = "Input tap: Ctrl+Alt+B is swallowed again: no other program claims it now";
    start(*handle, bindings);
    start(*handle, bindings);
    xdotool({"key", "ctrl+alt+b"});
    EXPECT_TRUE(reaches(c, XCB_KEY_PRESS, b)) << "taken from the program that holds it";
    EXPECT_EQ(told(theirs), 1);
    EXPECT_EQ(told(ours), 0);

    const XcbReply<xcb_generic_error_t> ungrabbed{
        xcb_request_check(c, xcb_ungrab_key_checked(c, b, (*other)->root(), controlAlt))};
    ASSERT_EQ(ungrabbed, nullptr);
    start(*handle, bindings);
    window->forget();
    xdotool({"key", "ctrl+alt+b", "c"});
    ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    EXPECT_THAT(window->lines(), Not(Contains(HasSubstr("KeyPress 0x62")))) << "not claimed again";
    EXPECT_TRUE(seen.waitFor([](const InputEvent& event) {
        return event.keyCode == keyB && event.flags == (controlFlag | optionFlag) &&
               event.type == InputEventType::keyDown;
    }));
    EXPECT_EQ(told(ours), 1);
}

// A click another program grabs with a modifier stays theirs, and the button's other chords the program's.
TEST_F(LinuxInputTapTest, AClickAnotherProgramGrabsOnTheRootIsLeftToItAndTheButtonsOtherChordsAreClaimed) {
    const auto other = XcbConnection::open(server->display());
    ASSERT_TRUE(other) << other.error();
    xcb_connection_t* c = (*other)->get();
    const XcbReply<xcb_generic_error_t> refused{xcb_request_check(
        c, xcb_grab_button_checked(c, 0, (*other)->root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 3, XCB_MOD_MASK_CONTROL))};
    ASSERT_EQ(refused, nullptr);
    const auto mask = eventMask({InputEventType::rightMouseDown, InputEventType::rightMouseUp});
    auto handle = tap(InputTap::Mode::active, mask,
                      [](const InputEvent& event) { return event.type == InputEventType::rightMouseDown; });
    start(*handle, {.buttons = {{1, 0}, {1, controlFlag}}});
    window->forget();
    xdotool({"mousemove", "100", "120", "keydown", "ctrl", "click", "3", "keyup", "ctrl", "click", "3"});
    EXPECT_TRUE(reaches(c, XCB_BUTTON_PRESS, 3)) << "the other program's grab took its click";
    ASSERT_TRUE(seen.waitFor([](const InputEvent& event) {
        return event.type == InputEventType::rightMouseUp && event.flags == 0;
    }));
    EXPECT_THAT(window->lines(), Not(Contains(HasSubstr("ButtonPress 3"))))
        << "the plain click was swallowed";
    EXPECT_THAT(logMessages(log),
                Contains("Input tap: Ctrl+Right button is claimed by another program; it is seen but never "
                         "swallowed"));
}

// The editor's detection of a button claims every button with an active tap of its own while the bindings'
// tap already claims some: the server refuses it those, and the log says nothing of them, whichever tap asks
// last, while a button another program holds is still named. The detection sees the click all the same, and
// once it ends, the bindings' tap claims what the detection held.
TEST_F(LinuxInputTapTest, AButtonAnotherTapOfTheProgramClaimsIsNotSaidAsAnotherProgramsClaim) {
    const auto other = XcbConnection::open(server->display());
    ASSERT_TRUE(other) << other.error();
    xcb_connection_t* c = (*other)->get();
    const XcbReply<xcb_generic_error_t> refused{xcb_request_check(
        c, xcb_grab_button_checked(c, 0, (*other)->root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 2, 0))};
    ASSERT_EQ(refused, nullptr);
    const auto mask = eventMask({InputEventType::rightMouseDown, InputEventType::otherMouseDown});
    const auto isRight = [](const InputEvent& event) { return event.type == InputEventType::rightMouseDown; };
    auto bindings = tap(InputTap::Mode::active, mask, isRight);
    start(*bindings, {.buttons = {{1, 0}}});
    InputTap::Swallowable everyButton;
    for (const std::int64_t button : {0, 1, 2}) {
        everyButton.buttons.push_back({button, 0});
        everyButton.buttons.push_back({button, shiftFlag});
    }
    Seen detected;
    auto detection = taps->create({mask, InputTap::Mode::active}, loop, [&](const InputEvent& event) {
        detected.add(event);
        return true;
    });
    ASSERT_NE(detection, nullptr);
    start(*detection, everyButton);
    start(*bindings, {.buttons = {{1, 0}, {1, shiftFlag}}}); // asks again, for a chord the detection holds
    xdotool({"mousemove", "100", "120", "click", "3"});
    EXPECT_TRUE(detected.waitFor(isRight));

    detection.reset();
    ASSERT_TRUE(dynamic_cast<XInputTap&>(*bindings).waitUntilInForce(5s));
    window->forget();
    xdotool({"keydown", "shift", "click", "3", "keyup", "shift", "key", "c"});
    ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    EXPECT_THAT(window->lines(), Not(Contains(HasSubstr("ButtonPress 3"))))
        << "swallowed by the bindings' tap";
    const auto lines = logMessages(log);
    EXPECT_THAT(lines,
                Contains("Input tap: Middle button is claimed by another program; it is seen but never "
                         "swallowed"));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("Right button is")))) << "neither claimed nor swallowed again";
}

// A window manager started (or started again) after the program grabs its chords all the same, and the
// server gives its grab, made last, the press: the chord is left to it and said at its first press, and the
// key's other chords stay the program's.
TEST_F(LinuxInputTapTest, AChordAnotherProgramGrabsAfterTheTapIsLeftToItAndSaid) {
    auto handle =
        tap(InputTap::Mode::active, keyMask, [](const InputEvent& event) { return event.keyCode == keyB; });
    start(*handle, {.keys = {{keyB, 0}, {keyB, controlFlag}}});
    const auto other = XcbConnection::open(server->display());
    ASSERT_TRUE(other) << other.error();
    xcb_connection_t* c = (*other)->get();
    const xcb_keycode_t b = *X11Keyboard::load(c).keycodeOf(keysymB);
    const XcbReply<xcb_generic_error_t> refused{xcb_request_check(
        c, xcb_grab_key_checked(c, 1, (*other)->root(), 0, b, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
    ASSERT_EQ(refused, nullptr);
    window->forget();
    xdotool({"key", "b"});
    EXPECT_TRUE(reaches(c, XCB_KEY_PRESS, b)) << "the other program's grab took its chord";
    EXPECT_TRUE(eventually([&] {
        return std::ranges::count(
                   logMessages(log),
                   "Input tap: B is claimed by another program; it is seen but never swallowed") == 1;
    }));
    xdotool({"key", "b", "ctrl+b", "c"});
    ASSERT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    EXPECT_THAT(window->lines(), Not(Contains(HasSubstr("KeyPress 0x62"))));
    EXPECT_TRUE(reaches(c, XCB_KEY_PRESS, b)) << "still the other program's";
    EXPECT_EQ(
        std::ranges::count(logMessages(log),
                           "Input tap: B is claimed by another program; it is seen but never swallowed"),
        1);
}

// The key events of `detail` another program's connection received so far (after a round trip), as
// "press" and "release".
std::vector<std::string> keyEventsOf(xcb_connection_t* c, xcb_keycode_t detail) {
    const XcbReply<xcb_get_input_focus_reply_t> roundTrip{
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
    std::vector<std::string> events;
    while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
        const auto type = event->response_type & 0x7f;
        if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) &&
            reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail == detail) {
            events.emplace_back(type == XCB_KEY_PRESS ? "press" : "release");
        }
    }
    return events;
}

// A binding on a chord another program grabs (openbox's Alt+F4) mirrors a key while the person holds the
// chord: that program's grab takes every key event until the chord's key is up, the posted ones too, so the
// posted press waits for that and then reaches the window, with its release and without the person's
// modifiers, also while they still hold those. Held past the poster's limit, the key is not posted, nor its
// release, since the other program would take them; the posts fail, and the log says so once however often
// that happens.
TEST_F(LinuxInputTapTest, AKeyPostedWhileAnotherProgramsGrabHoldsTheKeyboardWaitsForTheChordsKey) {
    struct Case {
        const char* label;
        std::chrono::milliseconds limit;
        std::vector<std::string> letGoFirst; // of the chord, once the callback has its press
        int holds;                           // of the chord, one after the other
        bool desktops = false;               // named as the desktop's own shortcut, not found by a probe
    };
    const Case cases[] = {
        {"the chord let go of", 10s, {"b", "alt", "ctrl"}, 1},
        {"its key let go of, the modifiers still held", 10s, {"b"}, 1},
        {"the desktop's shortcut let go of", 10s, {"b", "alt", "ctrl"}, 1, true},
        {"held past the limit", 50ms, {}, 2},
    };
    const std::string othersHold =
        "Posting events: another program holds the whole keyboard (its menu, window "
        "switcher or screen lock, or its shortcut held down); keys are not posted "
        "until it lets go";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const auto other = grabbingControlAltB();
        ASSERT_TRUE(other);
        xcb_connection_t* c = other->get();
        const X11Keyboard keyboard = X11Keyboard::load(c);
        const xcb_keycode_t b = *keyboard.keycodeOf(keysymB);
        const xcb_keycode_t keycodeC = *keyboard.keycodeOf(keysymC);
        constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9;
        const std::array chord{b, *keyboard.keycodeOf(controlL), *keyboard.keycodeOf(altL)};
        poster.emplace(log, server->display(), ledger, Keysyms::optionFlag, row.limit);
        poster->prepare();
        taps->setDesktopShortcuts(
            row.desktops
                ? std::vector<DesktopShortcut>{{keysymB, controlFlag | optionFlag, "the desktop's shortcut"}}
                : std::vector<DesktopShortcut>{});
        std::atomic<int> failed{0}; // posts
        auto handle = tap(InputTap::Mode::active, keyMask, [&](const InputEvent& event) {
            if (event.keyCode == keyB && event.sourceUserData == 0 && !event.autorepeat &&
                (event.type == InputEventType::keyUp || event.flags == (controlFlag | optionFlag))) {
                const KeyboardEvent c{static_cast<std::uint16_t>(keyC), event.type == InputEventType::keyDown,
                                      0};
                failed += poster->post({c, kSyntheticKeyMarker}) ? 0 : 1;
            }
            return event.keyCode == keyB;
        });
        start(*handle, {.keys = {{keyB, controlFlag | optionFlag}}});
        for (int hold = 0; hold < row.holds; ++hold) {
            window->forget();
            seen.forget();
            xdotool({"keydown", "ctrl+alt+b"});
            ASSERT_TRUE(seen.waitFor([](const InputEvent& event) {
                return event.keyCode == keyB && event.type == InputEventType::keyDown &&
                       event.flags == (controlFlag | optionFlag);
            }));
            if (row.letGoFirst.empty()) {
                EXPECT_TRUE(eventually([&] { return failed == 2 * hold + 1; }))
                    << "failed while the chord is held";
                xdotool({"keyup", "b", "alt", "ctrl"});
                EXPECT_TRUE(eventually([&] { return failed == 2 * hold + 2; })) << "and so did its release";
                EXPECT_THAT(keyEventsOf(c, keycodeC), testing::IsEmpty()) << "none went to the other program";
                EXPECT_THAT(window->lines(), Not(Contains(HasSubstr("0x63"))));
                continue;
            }
            std::vector<std::string> letGo{"keyup"};
            letGo.insert(letGo.end(), row.letGoFirst.begin(), row.letGoFirst.end());
            xdotool(letGo);
            EXPECT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
            EXPECT_TRUE(window->waitFor("KeyRelease 0x63 state=0x0"));
            EXPECT_THAT(keyEventsOf(c, keycodeC), testing::IsEmpty()) << "none went to the other program";
            xdotool({"keyup", "b", "alt", "ctrl"});
        }
        const auto told = std::ranges::count(logMessages(log), othersHold);
        EXPECT_EQ(told, row.limit == 50ms ? 1 : 0);
        EXPECT_EQ(failed, row.limit == 50ms ? 2 * row.holds : 0);
        ASSERT_TRUE(eventually([&] {
            return std::ranges::none_of(chord, [&](xcb_keycode_t key) { return heldInServer(key); });
        })) << "the chord is up before the next row";
    }
}

// The tap that saw the person press a chord another program grabs goes (a profile loaded again, the engine
// stopped) before the chord's key is up: no one reads that key's release for it, so its mark goes with it
// and a later post does not wait for it. Another program still holds the keyboard then, so a key posted
// before the chord is let go of is not posted; once it is, keys reach the window again.
TEST_F(LinuxInputTapTest, ATapThatGoesWhileAChordAnotherProgramGrabsIsHeldTakesItsMarkAlong) {
    const auto other = grabbingControlAltB();
    ASSERT_TRUE(other);
    auto handle =
        tap(InputTap::Mode::active, keyMask, [](const InputEvent& event) { return event.keyCode == keyB; });
    start(*handle, {.keys = {{keyB, controlFlag | optionFlag}}});
    xdotool({"keydown", "ctrl+alt+b"});
    ASSERT_TRUE(seen.waitFor([](const InputEvent& event) {
        return event.keyCode == keyB && event.type == InputEventType::keyDown;
    }));
    handle.reset();
    EXPECT_TRUE(ledger.waitOutOthersGrab(0ms)) << "gone with the tap";
    EXPECT_FALSE(poster->post({KeyboardEvent{keyC, true, 0}, kSyntheticKeyMarker}));
    EXPECT_FALSE(poster->post({KeyboardEvent{keyC, false, 0}, kSyntheticKeyMarker}));
    xdotool({"keyup", "b", "alt", "ctrl"});
    window->forget();
    postKey(keyC, true);
    postKey(keyC, false);
    EXPECT_TRUE(window->waitFor("KeyRelease 0x63 state=0x0"));
}

// The person changes the desktop's shortcuts while the program runs: a tap made after the desktop took a
// chord leaves it, and each tap lets go of a chord the desktop takes and claims one it lets go of, also where
// another chord on the same key stays claimed throughout.
TEST_F(LinuxInputTapTest, TheTapsFollowTheDesktopsShortcutsAsTheyChange) {
    const DesktopShortcut shiftB{keysymB, shiftFlag, "the desktop's shortcut (<Shift>b)"};
    const DesktopShortcut controlB{keysymB, controlFlag, "the desktop's shortcut (<Control>b)"};
    taps->setDesktopShortcuts({shiftB});
    auto handle =
        tap(InputTap::Mode::active, keyMask, [](const InputEvent& event) { return event.keyCode == keyB; });
    start(*handle, {.keys = {{keyB, shiftFlag}, {keyB, controlFlag}}});
    const auto typed = [&] {
        window->forget();
        xdotool({"key", "shift+b", "ctrl+b", "c"});
        EXPECT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
        return window->lines();
    };
    const auto follow = [&](std::vector<DesktopShortcut> shortcuts) {
        taps->setDesktopShortcuts(std::move(shortcuts));
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*handle).waitUntilInForce(5s));
    };
    const std::string shiftBReached = "KeyPress 0x62 state=0x1", controlBReached = "KeyPress 0x62 state=0x4";

    auto lines = typed();
    EXPECT_THAT(lines, Contains(shiftBReached)) << "the desktop's chord when the tap was made";
    EXPECT_THAT(lines, Not(Contains(controlBReached)));

    follow({controlB});
    lines = typed();
    EXPECT_THAT(lines, Not(Contains(shiftBReached))) << "let go of by the desktop: claimed";
    EXPECT_THAT(lines, Contains(controlBReached)) << "taken by the desktop: left to it";

    follow({});
    lines = typed();
    EXPECT_THAT(lines, Not(Contains(shiftBReached)));
    EXPECT_THAT(lines, Not(Contains(controlBReached)));
    EXPECT_THAT(
        logMessages(log),
        ::testing::IsSupersetOf({
            "Input tap: the key of the desktop's shortcut (<Shift>b) is seen but never swallowed",
            "Input tap: the key of the desktop's shortcut (<Shift>b) is swallowed again: the desktop "
            "no longer keeps it",
            "Input tap: the key of the desktop's shortcut (<Control>b) is seen but never swallowed",
            "Input tap: the key of the desktop's shortcut (<Control>b) is swallowed again: the desktop "
            "no longer keeps it",
        }));
}

// A process about to stop lets go of its grabs, or the next claimed press would hold every keyboard until
// it runs again; a tap made meanwhile claims nothing either. Taken back, the keys are swallowed again.
TEST_F(LinuxInputTapTest, ReleasedGrabsLetClaimedKeysThroughUntilTakenBack) {
    const auto swallowBAndC = [](const InputEvent& event) {
        return event.keyCode == keyB || event.keyCode == keyC;
    };
    auto first = tap(InputTap::Mode::active, keyMask, swallowBAndC);
    start(*first, {.keys = {{keyB, 0}}});
    ASSERT_TRUE(taps->releaseGrabs(5s));
    auto second = tap(InputTap::Mode::active, keyMask, swallowBAndC);
    start(*second, {.keys = {{keyC, 0}}});
    window->forget();
    xdotool({"key", "b", "c"});
    EXPECT_TRUE(window->waitFor("KeyPress 0x62 state=0x0"));
    EXPECT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));

    taps->retakeGrabs();
    for (auto* handle : {first.get(), second.get()}) {
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*handle).waitUntilInForce(5s));
    }
    window->forget();
    xdotool({"key", "b", "c", "a"});
    ASSERT_TRUE(window->waitFor("KeyRelease 0x61 state=0x0"));
    const auto lines = window->lines();
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x62 state=0x0")));
    EXPECT_THAT(lines, Not(Contains("KeyPress 0x63 state=0x0")));
}

TEST_F(LinuxInputTapTest, SwallowsOrReplaysARightClick) {
    const auto mask = eventMask({InputEventType::rightMouseDown, InputEventType::rightMouseUp});
    std::atomic<bool> swallow = true;
    auto handle = tap(InputTap::Mode::active, mask, [&](const InputEvent& event) {
        return swallow && event.type == InputEventType::rightMouseDown;
    });
    start(*handle, {.buttons = {{1, 0}}});
    xdotool({"mousemove", "100", "120", "click", "3"});
    const auto click =
        seen.waitFor([](const InputEvent& event) { return event.type == InputEventType::rightMouseUp; });
    ASSERT_TRUE(click);
    EXPECT_EQ(click->buttonNumber, 1);
    EXPECT_EQ(click->location, (Point{100, 120}));
    EXPECT_THAT(window->lines(), Not(Contains("ButtonPress 3 state=0x0")));

    swallow = false; // read on the loop, which only runs the callback once the next click comes
    xdotool({"click", "3"});
    EXPECT_TRUE(window->waitFor("ButtonPress 3 state=0x0"));
    EXPECT_TRUE(window->waitFor("ButtonRelease 3 state=0x400"));
}

// The X server counts no clicks: the tap does, at the speed the desktop publishes now, the one the mouse
// engine waits for a further click at. Two presses 0.7 s apart are a double click for a slow desktop, and
// 0.3 s apart two single clicks for a quick one.
TEST_F(LinuxInputTapTest, ClicksAreCountedAtTheDesktopsDoubleClickSpeed) {
    if (!installed("xsettingsd")) {
        GTEST_SKIP() << "xsettingsd is not installed (scripts/deps.sh installs it)";
    }
    struct Case {
        std::string settings;
        std::string delayMs;
        std::int64_t secondClick;
    };
    for (const auto& [settings, delayMs, secondClick] :
         {Case{"Net/DoubleClickTime 3000\n", "700", 2}, Case{"Net/DoubleClickTime 150\n", "300", 1}}) {
        SCOPED_TRACE(settings);
        const TemporaryFolder folder;
        const auto daemon = serveXSettings(*server, *connection, folder, settings);
        const std::size_t before = seen.events().size();
        auto handle = tap(InputTap::Mode::listenOnly, eventMask({InputEventType::otherMouseDown}));
        start(*handle);
        xdotool({"mousemove", "100", "120", "click", "--repeat", "2", "--delay", delayMs, "2"});
        ASSERT_TRUE(eventually([&] { return seen.events().size() >= before + 2; }, 5s));
        const auto events = seen.events();
        EXPECT_EQ(events[before].clickState, 1);
        EXPECT_EQ(events[before + 1].clickState, secondClick);
    }
}

// The mouse engine puts back a click it held in vain for a double click; the person's next click is still
// counted from their own last one, not as the second of a double click with the program's.
TEST_F(LinuxInputTapTest, TheProgramsOwnClicksAreNotCountedAmongThePersons) {
    if (!installed("xsettingsd")) {
        GTEST_SKIP() << "xsettingsd is not installed (scripts/deps.sh installs it)";
    }
    const TemporaryFolder folder;
    const auto daemon = serveXSettings(*server, *connection, folder, "Net/DoubleClickTime 3000\n");
    auto handle = tap(InputTap::Mode::listenOnly, eventMask({InputEventType::otherMouseDown}));
    start(*handle);
    const auto persons = [this] {
        std::vector<std::int64_t> clicks;
        for (const auto& event : seen.events()) {
            if (event.sourceUserData == 0) {
                clicks.push_back(event.clickState);
            }
        }
        return clicks;
    };
    xdotool({"mousemove", "100", "120", "click", "2"});
    ASSERT_TRUE(eventually([&] { return persons().size() == 1; }, 5s));
    for (const bool down : {true, false}) {
        ASSERT_TRUE(poster->post({MouseButtonEvent{2, down, {100, 120}, 0, 1}, kSyntheticKeyMarker}));
    }
    ASSERT_TRUE(eventually([&] { return seen.events().size() == 2; }, 5s));
    xdotool({"click", "2"});
    ASSERT_TRUE(eventually([&] { return persons().size() == 2; }, 5s));
    EXPECT_EQ(persons(), (std::vector<std::int64_t>{1, 2}));
}

// A click the program puts back after waiting for a double click that never came: the person has let go of
// Shift by then, so the poster presses it around the click, and the tap's own grab of Shift-click catches
// the posted press. The window must still get a Shift-click, not a plain one.
TEST_F(LinuxInputTapTest, AClickPostedUnderItsOwnClaimedModifierKeepsTheModifier) {
    const auto mask = eventMask({InputEventType::leftMouseDown, InputEventType::leftMouseUp});
    auto handle = tap(InputTap::Mode::active, mask, [](const InputEvent& event) {
        return event.sourceUserData == 0; // the person's are swallowed, the program's own pass
    });
    start(*handle, {.buttons = {{0, shiftFlag}}});
    window->forget();
    for (const bool down : {true, false}) {
        ASSERT_TRUE(poster->post({MouseButtonEvent{0, down, {100, 120}, shiftFlag, 1}, kSyntheticKeyMarker}));
    }
    EXPECT_TRUE(window->waitFor("ButtonPress 1 state=0x1"));
    EXPECT_THAT(window->lines(), Not(Contains("ButtonPress 1 state=0x0")));
}

// The keyboard a claimed click holds while the callback answers goes free with a swallowed press, not only
// at the button's release.
TEST_F(LinuxInputTapTest, KeysTypedWhileASwallowedClickIsHeldReachTheWindow) {
    const auto mask = eventMask({InputEventType::rightMouseDown, InputEventType::rightMouseUp});
    auto handle = tap(InputTap::Mode::active, mask,
                      [](const InputEvent& event) { return event.type == InputEventType::rightMouseDown; });
    start(*handle, {.buttons = {{1, 0}}});
    window->forget();
    xdotool({"mousemove", "100", "120", "mousedown", "3"});
    ASSERT_TRUE(
        seen.waitFor([](const InputEvent& event) { return event.type == InputEventType::rightMouseDown; }));
    xdotool({"key", "c"});
    EXPECT_TRUE(window->waitFor("KeyRelease 0x63 state=0x400")); // Button3 still down
    xdotool({"mouseup", "3"});
    EXPECT_TRUE(
        seen.waitFor([](const InputEvent& event) { return event.type == InputEventType::rightMouseUp; }));
    EXPECT_THAT(window->lines(), Not(Contains("ButtonPress 3 state=0x0")));
}

TEST_F(LinuxInputTapTest, AKeyPostedForASwallowedOneReachesTheWindow) {
    auto handle = tap(InputTap::Mode::active, keyMask, [this](const InputEvent& event) {
        if (event.keyCode != keyB || event.sourceUserData != 0) {
            return false;
        }
        const bool down = event.type == InputEventType::keyDown;
        poster->post({KeyboardEvent{8, down, 0}, kSyntheticKeyMarker}); // mirrored onto C
        return true;
    });
    start(*handle, {.keys = {{keyB, 0}}});
    xdotool({"key", "b"});
    EXPECT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
    EXPECT_TRUE(window->waitFor("KeyRelease 0x63 state=0x0"));
    EXPECT_THAT(window->lines(), Not(Contains("KeyPress 0x62 state=0x0")));
    EXPECT_THAT(window->lines(), Not(Contains("KeyRelease 0x62 state=0x0"))) << "its release went with it";
}

// A binding that posts its own trigger key (F5 to F5, Control-P to P) while the person still holds it, on a
// keyboard of their own: the window gets the posted key, pressed and released, and never the person's; the
// posted press does not fire the binding again, and the callback hears the person's release once, when it
// comes. Mirrored (down with the trigger's down, up with its up, from inside the callback) or typed after the
// callback answered.
TEST_F(LinuxInputTapTest, AKeyPostedOntoItsOwnHeldTriggerArrivesAlone) {
    struct Case {
        const char* label;
        std::int64_t code;
        std::uint64_t flags; // the trigger's
        bool mirrored;
        const char* keysym; // of the key, as the window writes it down
    };
    const Case cases[] = {
        {"F5 mirrored", keyF5, 0, true, "0xffc2"},
        {"F5 typed", keyF5, 0, false, "0xffc2"},
        {"Control-P to P typed", keyP, controlFlag, false, "0x70"},
        {"Control-P to P mirrored", keyP, controlFlag, true, "0x70"},
    };
    const auto keyboard = X11Keyboard::load(connection->get());
    const std::uint16_t person = keyboardDevice(*connection, false);
    const xcb_keycode_t control = *keyboard.keycodeOf(0xffe3); // Control_L
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Seen heard;
        const auto isTrigger = [&](const InputEvent& event) {
            return event.keyCode == c.code && event.sourceUserData == 0;
        };
        // After what the callback uses, before the tap: a callback still running as the case ends finishes
        // before what it uses goes.
        ThreadTimerLoop caseLoop{"tap-case"};
        auto handle = taps->create({keyMask, InputTap::Mode::active}, caseLoop, [&](const InputEvent& event) {
            heard.add(event);
            if (!isTrigger(event)) {
                return false;
            }
            const bool down = event.type == InputEventType::keyDown;
            if (c.mirrored) {
                postKey(c.code, down);
            } else if (down) {
                caseLoop.post([&] { // as "Press a key" does, on another turn
                    postKey(c.code, true);
                    postKey(c.code, false);
                });
            }
            return true;
        });
        ASSERT_NE(handle, nullptr);
        start(*handle, {.keys = {{c.code, c.flags}}});
        const xcb_keycode_t trigger = *keyboard.keycodeOfKey(c.code);
        const std::string pressed = fmt::format("KeyPress {} state=0x0", c.keysym);
        const std::string released = fmt::format("KeyRelease {} state=0x0", c.keysym);
        window->forget();
        if (c.flags != 0) {
            typeOn(*connection, person, control, true);
        }
        typeOn(*connection, person, trigger, true);
        EXPECT_TRUE(window->waitFor(pressed)) << "the posted key arrives";
        if (!c.mirrored) {
            EXPECT_TRUE(window->waitFor(released));
        }
        EXPECT_FALSE(heard.waitFor(
            [&](const InputEvent& event) { return isTrigger(event) && event.type == InputEventType::keyUp; },
            200ms))
            << "the person still holds the trigger";
        typeOn(*connection, person, trigger, false);
        EXPECT_TRUE(heard.waitFor([&](const InputEvent& event) {
            return isTrigger(event) && event.type == InputEventType::keyUp;
        }));
        EXPECT_TRUE(window->waitFor(released));
        if (c.flags != 0) {
            typeOn(*connection, person, control, false);
        }
        xdotool({"key", "c"});
        ASSERT_TRUE(window->waitFor("KeyRelease 0x63 state=0x0"));
        std::vector<std::string> lines;
        for (const auto& line : window->lines()) {
            if (line.find(fmt::format(" {} ", c.keysym)) != std::string::npos) {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, (std::vector<std::string>{pressed, released}))
            << "the window sees the posted key only";
        const auto events = heard.events();
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [&](const InputEvent& event) {
                                    return isTrigger(event) && event.type == InputEventType::keyDown;
                                }),
                  1)
            << "the posted press fired nothing";
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [&](const InputEvent& event) {
                                    return isTrigger(event) && event.type == InputEventType::keyUp;
                                }),
                  1);
    }
}

// While the program holds a modifier down (the app switcher's Alt), the person's keys and clicks carry only
// the modifiers the person holds: a key bound without modifiers still reads as itself, so pressing it again
// steps the switcher. The program's own keys carry what the server holds, as posted. On a person's keyboard
// and on the XTest one, from another client.
TEST_F(LinuxInputTapTest, TheProgramsHeldModifierIsNotThePersons) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t shift = *keyboard.keycodeOf(0xffe1); // Shift_L
    const std::uint64_t buttonMask =
        eventMask({InputEventType::keyDown, InputEventType::keyUp, InputEventType::flagsChanged,
                   InputEventType::leftMouseDown, InputEventType::leftMouseUp});
    for (const bool synthetic : {false, true}) {
        SCOPED_TRACE(synthetic ? "XTest keyboard" : "a person's keyboard");
        Seen heard;
        ThreadTimerLoop caseLoop{"tap-case"}; // after `heard`, which a callback still running uses
        auto handle =
            taps->create({buttonMask, InputTap::Mode::active}, caseLoop, [&](const InputEvent& event) {
                heard.add(event);
                return event.keyCode == keyF6 && event.sourceUserData == 0;
            });
        ASSERT_NE(handle, nullptr);
        start(*handle, {.keys = {{keyF6, 0}}});
        const std::uint16_t device = keyboardDevice(*connection, synthetic);
        const auto type = [&](xcb_keycode_t keycode, bool down) {
            typeOn(*connection, device, keycode, down);
        };
        // The flags of the person's press of a key typed now.
        const auto typedFlags = [&](std::int64_t code) -> std::optional<std::uint64_t> {
            const xcb_keycode_t keycode = *keyboard.keycodeOfKey(code);
            type(keycode, true);
            type(keycode, false);
            const auto typed = heard.waitFor([=](const InputEvent& event) {
                return event.type == InputEventType::keyDown && event.keyCode == code &&
                       event.sourceUserData == 0;
            });
            return typed ? std::optional(typed->flags) : std::nullopt;
        };

        postKey(keyOption, true);
        const auto held = heard.waitFor(key(InputEventType::flagsChanged, keyOption));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->flags, optionFlag) << "the program's own press carries its modifier";
        EXPECT_EQ(typedFlags(keyF6), 0U) << "the person holds no modifier";

        type(shift, true);
        xdotool({"click", "1"});
        const auto click = heard.waitFor(
            [](const InputEvent& event) { return event.type == InputEventType::leftMouseDown; });
        ASSERT_TRUE(click);
        EXPECT_EQ(click->flags, shiftFlag) << "the person's Shift, without the program's Alt";
        type(shift, false);

        postKey(keyC, true);
        postKey(keyC, false);
        const auto posted = heard.waitFor(key(InputEventType::keyUp, keyC));
        ASSERT_TRUE(posted);
        EXPECT_NE(posted->sourceUserData, 0);
        EXPECT_EQ(posted->flags, optionFlag) << "a posted key keeps its flags as posted";

        postKey(keyOption, false);
        ASSERT_TRUE(heard.waitFor(
            [](const InputEvent& event) { return event.keyCode == keyOption && event.flags == 0; }));
        const xcb_keycode_t alt = *keyboard.keycodeOf(0xffe9); // Alt_L
        type(alt, true);
        EXPECT_EQ(typedFlags(keyF1), optionFlag) << "the person's own Alt still counts";
        type(alt, false);

        // A key posted while the person holds Control goes out without it, and Control is pressed again
        // after: still the person's.
        const xcb_keycode_t control = *keyboard.keycodeOf(0xffe3); // Control_L
        type(control, true);
        postKey(keyC, true);
        postKey(keyC, false);
        ASSERT_TRUE(eventually([&] { return heldInServer(control); }, 5s));
        EXPECT_EQ(typedFlags(keyF5), controlFlag);
        type(control, false);
    }
}

// Control held on two keyboards at once (the person's, and the XTest one as xdotool holds keys): the program
// lets go of it on both around a posted key and presses it back on both, and it stays the person's.
TEST_F(LinuxInputTapTest, AModifierHeldOnTwoKeyboardsStaysThePersonsAroundAPostedKey) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t control = *keyboard.keycodeOf(0xffe3); // Control_L
    const xcb_keycode_t f5 = *keyboard.keycodeOfKey(keyF5);
    auto handle = tap(InputTap::Mode::listenOnly, keyMask);
    start(*handle);
    const std::uint16_t person = keyboardDevice(*connection, false);
    const std::uint16_t xtest = keyboardDevice(*connection, true);
    const auto holdsControl = [&](std::uint16_t device) {
        return std::ranges::count(keysDownOn(*connection, device), control) == 1;
    };
    typeOn(*connection, person, control, true);
    typeOn(*connection, xtest, control, true);
    postKey(keyC, true);
    postKey(keyC, false);
    EXPECT_TRUE(eventually([&] { return holdsControl(person) && holdsControl(xtest); }, 5s));
    typeOn(*connection, person, f5, true);
    typeOn(*connection, person, f5, false);
    const auto typed = seen.waitFor(key(InputEventType::keyDown, keyF5));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->flags, controlFlag);
    typeOn(*connection, person, control, false);
    typeOn(*connection, xtest, control, false);
}

TEST_F(LinuxInputTapTest, AHeldClaimedKeyRepeats) {
    auto handle =
        tap(InputTap::Mode::active, keyMask, [](const InputEvent& event) { return event.keyCode == keyB; });
    start(*handle, {.keys = {{keyB, 0}}});
    xdotool({"keydown", "b"});
    const auto repeat =
        seen.waitFor([](const InputEvent& event) { return event.keyCode == keyB && event.autorepeat; }, 3s);
    xdotool({"keyup", "b"});
    ASSERT_TRUE(repeat) << "the server's auto-repeat of a held key";
    EXPECT_EQ(repeat->type, InputEventType::keyDown);
    EXPECT_TRUE(seen.waitFor(key(InputEventType::keyUp, keyB)));
    EXPECT_THAT(window->lines(), Not(Contains("KeyPress 0x62 state=0x0")));
}

// The key lines a window wrote down.
std::vector<std::string> keyLines(const std::vector<std::string>& lines) {
    std::vector<std::string> keys;
    std::ranges::copy_if(lines, std::back_inserter(keys),
                         [](const std::string& line) { return line.starts_with("Key"); });
    return keys;
}

// A chord posted while the person holds Control (a binding on Control-F5 that posts Command-Shift-B) goes out
// as a hand types it, without Control, and Control comes back only once every key of the chord is up: the
// window never sees B let go of before its modifiers, nor Control with them.
TEST_F(LinuxInputTapTest, ThePersonsModifierComesBackOnceThePostedChordIsUp) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t control = *keyboard.keycodeOf(0xffe3); // Control_L
    auto handle = tap(InputTap::Mode::listenOnly, keyMask);
    start(*handle);
    const std::uint16_t person = keyboardDevice(*connection, false);
    window->forget();
    typeOn(*connection, person, control, true);
    ASSERT_TRUE(window->waitFor("KeyPress 0xffe3 state=0x0"));
    postKey(keyB, true, commandFlag | shiftFlag);
    postKey(keyB, false, commandFlag | shiftFlag);
    const auto seenTwice = [&](const std::string& line) {
        return eventually([&] { return std::ranges::count(window->lines(), line) == 2; }, 5s);
    };
    ASSERT_TRUE(seenTwice("KeyPress 0xffe3 state=0x0")) << "Control is pressed again";
    typeOn(*connection, person, control, false);
    ASSERT_TRUE(seenTwice("KeyRelease 0xffe3 state=0x4"));
    EXPECT_EQ(keyLines(window->lines()),
              (std::vector<std::string>{"KeyPress 0xffe3 state=0x0", "KeyRelease 0xffe3 state=0x4",
                                        "KeyPress 0xffeb state=0x0", "KeyPress 0xffe1 state=0x40",
                                        "KeyPress 0x62 state=0x41", "KeyRelease 0x62 state=0x41",
                                        "KeyRelease 0xffe1 state=0x41", "KeyRelease 0xffeb state=0x40",
                                        "KeyPress 0xffe3 state=0x0", "KeyRelease 0xffe3 state=0x4"}));
}

// A binding on Shift-F6 that posts Command-Shift-B, typed as a quick chord: the person lets go of Shift while
// the callback answers, the release queued behind the tap's grab of the keyboard until the posted chord goes
// out. The window still gets B with Super and Shift, pressed and released. On the XTest keyboard (as xdotool
// types) and on a person's own.
TEST_F(LinuxInputTapTest, APostedChordKeepsItsModifiersWhenThePersonsComeUpMeanwhile) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t shift = *keyboard.keycodeOf(0xffe1); // Shift_L
    const xcb_keycode_t f6 = *keyboard.keycodeOfKey(keyF6);
    for (const bool synthetic : {true, false}) {
        SCOPED_TRACE(synthetic ? "XTest keyboard" : "a person's keyboard");
        const std::uint16_t person = keyboardDevice(*connection, synthetic);
        ThreadTimerLoop caseLoop{"tap-case"};
        auto handle = taps->create({keyMask, InputTap::Mode::active}, caseLoop, [&](const InputEvent& event) {
            if (event.keyCode != keyF6 || event.sourceUserData != 0) {
                return false;
            }
            if (event.type == InputEventType::keyDown) {
                typeOn(*connection, person, shift, false);
                postKey(keyB, true, commandFlag | shiftFlag);
                postKey(keyB, false, commandFlag | shiftFlag);
            }
            return true;
        });
        ASSERT_NE(handle, nullptr);
        start(*handle, {.keys = {{keyF6, shiftFlag}}});
        window->forget();
        typeOn(*connection, person, shift, true);
        typeOn(*connection, person, f6, true);
        typeOn(*connection, person, f6, false);
        ASSERT_TRUE(window->waitFor("KeyRelease 0xffeb state=0x40")) << "the chord is over";
        xdotool({"key", "d"});
        ASSERT_TRUE(window->waitFor("KeyRelease 0x64 state=0x0"));
        std::vector<std::string> lines;
        std::ranges::copy_if(
            keyLines(window->lines()), std::back_inserter(lines),
            [](const std::string& line) { return line.find(" 0x62 ") != std::string::npos; });
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"KeyPress 0x62 state=0x41", "KeyRelease 0x62 state=0x41"}));
        EXPECT_FALSE(heldInServer(shift)) << "nobody holds Shift";
        EXPECT_THAT(keysDownOn(*connection, keyboardDevice(*connection, true)), testing::IsEmpty());
    }
}

void LinuxInputTapTest::expectBothChordsFire(std::uint16_t person, bool pressedAgain) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t control = *keyboard.keycodeOf(0xffe3); // Control_L
    const xcb_keycode_t p = *keyboard.keycodeOfKey(keyP);
    // C is down for as long as the person holds P, which on a loaded machine may be past the server's
    // repeat delay: its repeats would reach the window as further presses of C.
    const NotRepeated c(*connection, *keyboard.keycodeOfKey(keyC));
    ASSERT_NO_FATAL_FAILURE(pressAgainFast(person, control, p, pressedAgain));
    EXPECT_TRUE(eventually(
        [&] {
            const auto lines = window->lines();
            return std::ranges::count(lines, "KeyPress 0x63 state=0x0") == 2;
        },
        5s))
        << "the second P posts C again";
    typeOn(*connection, person, p, false);
    EXPECT_TRUE(eventually([&] { return heldInServer(control) && !heldInServer(p); }, 5s))
        << "Control is the person's again";
    typeOn(*connection, person, *keyboard.keycodeOfKey(keyF5), true);
    typeOn(*connection, person, *keyboard.keycodeOfKey(keyF5), false);
    const auto f5 = seen.waitFor(key(InputEventType::keyDown, keyF5));
    ASSERT_TRUE(f5);
    EXPECT_EQ(f5->flags, controlFlag) << "the person still holds Control";
    typeOn(*connection, person, control, false);
    xdotool({"key", "d"});
    ASSERT_TRUE(window->waitFor("KeyRelease 0x64 state=0x0"));
    std::vector<std::string> lines;
    std::ranges::copy_if(keyLines(window->lines()), std::back_inserter(lines), [](const std::string& line) {
        return line.find(" 0x63 ") != std::string::npos || line.find(" 0x70 ") != std::string::npos;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"KeyPress 0x63 state=0x0", "KeyRelease 0x63 state=0x0",
                                               "KeyPress 0x63 state=0x0", "KeyRelease 0x63 state=0x0"}))
        << "P never reaches the window";
    EXPECT_EQ(std::ranges::count_if(seen.events(), isControlP), 2) << "both presses fire the binding";
    EXPECT_TRUE(eventually([&] { return !heldInServer(control); }, 5s));
}

// Control held on a person's keyboard, P tapped twice fast, with Control-P mirrored onto C: the program lets
// go of Control around the C it posts, and the second P comes before the program pressed Control again. It
// still counts as Control-P, fires the binding and never reaches the window; Control stays the person's. (On
// the XTest keyboard the program posts through, a grab of the second P would take the program's own keys
// too: there it still reaches the window.)
TEST_F(LinuxInputTapTest, ASecondChordStartedWhileThePostedKeyGoesUpStillFires) {
    const auto handle = mirrorControlP();
    expectBothChordsFire(keyboardDevice(*connection, false));
}

// The second P typed just after the program posted C's release, when the tap is about to press Control again
// for the person: that P's grab holds their keyboard off its master, where a press would reach the tap alone
// and leave Control up in the server. Control is pressed again once the keyboard is back.
TEST_F(LinuxInputTapTest, ASecondChordBegunAsControlIsPressedAgainKeepsControlThePersons) {
    const std::uint16_t person = keyboardDevice(*connection, false);
    const xcb_keycode_t p = *X11Keyboard::load(connection->get()).keycodeOfKey(keyP);
    const auto handle = mirrorControlP([&] { typeOn(*connection, person, p, true); });
    expectBothChordsFire(person, true);
}

// The same on a keyboard plugged in after the tap started (a laptop docked): here the server's own keyboard,
// floated off its master before and attached again after.
TEST_F(LinuxInputTapTest, AKeyboardPluggedInLaterIsFollowed) {
    const std::uint16_t person = keyboardDevice(*connection, false);
    Unplugged keyboard(*connection, person);
    ASSERT_TRUE(keyboard.unplugged());
    const auto handle = mirrorControlP();
    ASSERT_TRUE(keyboard.plugIn());
    expectBothChordsFire(person);
}

// As above, but the person lets go of Control while the callback still answers for the second P, whose grab
// holds their keyboard: Control stays up once the program is done, and is not theirs any more.
TEST_F(LinuxInputTapTest, AModifierLetGoOfWhileTheSecondChordIsAnsweredStaysUp) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t control = *keyboard.keycodeOf(0xffe3); // Control_L
    const xcb_keycode_t p = *keyboard.keycodeOfKey(keyP);
    std::mutex lock;
    std::condition_variable changed;
    int chords = 0;
    bool letGo = false;
    auto handle = tap(InputTap::Mode::active, keyMask, [&](const InputEvent& event) {
        if (event.keyCode != keyP || event.sourceUserData != 0 || event.autorepeat) {
            return false;
        }
        const bool down = event.type == InputEventType::keyDown;
        if (down) {
            std::unique_lock wait(lock);
            ++chords;
            changed.notify_all();
            changed.wait_for(wait, TapDelivery::answerDeadline / 2, [&] { return chords < 2 || letGo; });
        }
        postKey(keyC, down);
        return down;
    });
    start(*handle, {.keys = {{keyP, controlFlag}}});
    const std::uint16_t person = keyboardDevice(*connection, false);
    ASSERT_NO_FATAL_FAILURE(pressAgainFast(person, control, p));
    {
        std::unique_lock wait(lock);
        EXPECT_TRUE(changed.wait_for(wait, 5s, [&] { return chords == 2; }));
    }
    typeOn(*connection, person, control, false);
    {
        const std::lock_guard guard(lock);
        letGo = true;
        changed.notify_all();
    }
    typeOn(*connection, person, p, false);
    EXPECT_TRUE(eventually(
        [&] {
            const auto lines = window->lines();
            return std::ranges::count(lines, "KeyRelease 0x63 state=0x0") == 2;
        },
        5s));
    xdotool({"key", "d"});
    ASSERT_TRUE(window->waitFor("KeyRelease 0x64 state=0x0"));
    EXPECT_FALSE(heldInServer(control)) << "nobody holds Control";
    typeOn(*connection, person, *keyboard.keycodeOfKey(keyF5), true);
    typeOn(*connection, person, *keyboard.keycodeOfKey(keyF5), false);
    const auto f5 = seen.waitFor(key(InputEventType::keyDown, keyF5));
    ASSERT_TRUE(f5);
    EXPECT_EQ(f5->flags, 0U);
}

// A bound key held down that posts nothing lets go of the keyboard once the callback swallowed its press:
// keys typed meanwhile reach the window in their order, pressed and released, unless bound themselves, and
// the held key never does. Its repeats and its one release still reach the callback. On a person's keyboard
// and on the XTest one.
TEST_F(LinuxInputTapTest, KeysTypedWhileASwallowedKeyIsHeldReachTheWindow) {
    const auto keyboard = X11Keyboard::load(connection->get());
    for (const bool synthetic : {false, true}) {
        SCOPED_TRACE(synthetic ? "XTest keyboard" : "a person's keyboard");
        Seen heard;
        const auto bound = [](const InputEvent& event) {
            return (event.keyCode == keyB || event.keyCode == keyP) && event.sourceUserData == 0;
        };
        ThreadTimerLoop caseLoop{"tap-case"}; // after `heard`, which a callback still running uses
        auto handle = taps->create({keyMask, InputTap::Mode::active}, caseLoop, [&](const InputEvent& event) {
            heard.add(event);
            return bound(event);
        });
        ASSERT_NE(handle, nullptr);
        start(*handle, {.keys = {{keyB, 0}, {keyP, 0}}});
        const std::uint16_t device = keyboardDevice(*connection, synthetic);
        const auto type = [&](std::int64_t code, bool down) {
            typeOn(*connection, device, *keyboard.keycodeOfKey(code), down);
        };
        window->forget();
        type(keyB, true);
        ASSERT_TRUE(heard.waitFor(key(InputEventType::keyDown, keyB)));
        EXPECT_TRUE(eventually([&] { return keyboardFree(*connection, device); }, 5s))
            << "the swallowed key let go of the keyboard";
        EXPECT_TRUE(heard.waitFor(
            [](const InputEvent& event) { return event.keyCode == keyB && event.autorepeat; }, 3s))
            << "the held key repeats";
        for (const auto code : {keyC, keyP, keyA}) {
            type(code, true);
            type(code, false);
        }
        type(keyB, false);
        EXPECT_TRUE(heard.waitFor(key(InputEventType::keyUp, keyB)));
        xdotool({"key", "d"});
        ASSERT_TRUE(window->waitFor("KeyRelease 0x64 state=0x0"));
        EXPECT_EQ(keyLines(window->lines()),
                  (std::vector<std::string>{"KeyPress 0x63 state=0x0", "KeyRelease 0x63 state=0x0",
                                            "KeyPress 0x61 state=0x0", "KeyRelease 0x61 state=0x0",
                                            "KeyPress 0x64 state=0x0", "KeyRelease 0x64 state=0x0"}));
        const auto events = heard.events();
        EXPECT_EQ(std::ranges::count_if(events,
                                        [](const InputEvent& event) {
                                            return event.keyCode == keyB && event.sourceUserData == 0 &&
                                                   event.type == InputEventType::keyUp;
                                        }),
                  1);
    }
}

// A key typed while the callback still answers for the bound key's press comes to the tap before the tap
// could let go: it stays with the grab, its release too, until the bound key comes up.
TEST_F(LinuxInputTapTest, AKeyTypedWhileTheCallbackAnswersStaysWithTheGrab) {
    // The answer waits until C is typed, and no longer: a sleep would leave a loaded machine too little of
    // the tap's deadline.
    std::mutex lock;
    std::condition_variable typed;
    bool cTyped = false;
    auto handle = tap(InputTap::Mode::active, keyMask, [&](const InputEvent& event) {
        if (event.keyCode == keyB && event.type == InputEventType::keyDown) {
            std::unique_lock wait(lock);
            typed.wait_for(wait, TapDelivery::answerDeadline / 2, [&] { return cTyped; });
        }
        return event.keyCode == keyB;
    });
    start(*handle, {.keys = {{keyB, 0}}});
    const auto keyboard = X11Keyboard::load(connection->get());
    const std::uint16_t person = keyboardDevice(*connection, false);
    const auto type = [&](std::int64_t code, bool down) {
        typeOn(*connection, person, *keyboard.keycodeOfKey(code), down);
    };
    window->forget();
    type(keyB, true);
    type(keyC, true);
    type(keyC, false);
    {
        const std::lock_guard guard(lock);
        cTyped = true;
        typed.notify_all();
    }
    EXPECT_TRUE(seen.waitFor(key(InputEventType::keyUp, keyC))) << "the callback hears it";
    type(keyB, false);
    EXPECT_TRUE(seen.waitFor(key(InputEventType::keyUp, keyB)));
    xdotool({"key", "d"});
    ASSERT_TRUE(window->waitFor("KeyRelease 0x64 state=0x0"));
    EXPECT_EQ(keyLines(window->lines()),
              (std::vector<std::string>{"KeyPress 0x64 state=0x0", "KeyRelease 0x64 state=0x0"}));
    EXPECT_TRUE(handle->isEnabled());
}

TEST_F(LinuxInputTapTest, ASlowCallbackIsPassedByAndTheTapTurnsOff) {
    std::atomic<InputTap::Handle*> slow = nullptr;
    auto handle = tap(InputTap::Mode::active, keyMask, [&slow](const InputEvent& event) {
        if (event.keyCode == keyB && event.type == InputEventType::keyDown) {
            // Late for certain: any fixed while may still come in time where the tap's own wait began late
            // on a loaded machine.
            EXPECT_TRUE(eventually([&] { return !slow.load()->isEnabled(); })) << "the tap never went on";
            return true;
        }
        return false;
    });
    slow = handle.get();
    start(*handle, {.keys = {{keyB, 0}}});
    xdotool({"key", "b"});
    EXPECT_TRUE(window->waitFor("KeyPress 0x62 state=0x0")) << "the press went on to the window";
    EXPECT_TRUE(seen.waitFor(
        [](const InputEvent& event) { return event.type == InputEventType::tapDisabledByTimeout; }));
    EXPECT_FALSE(handle->isEnabled());
    EXPECT_THAT(logMessages(log), Contains(HasSubstr("did not answer within 250 ms")));
}

// The poster a binding's answer posts through connects to the server once an active tap is made, not at the
// first key, whose answer would otherwise wait for that within the tap's deadline.
TEST_F(LinuxInputTapTest, AnActiveTapHasThePosterConnectedBeforeTheFirstKey) {
    const std::uint32_t before = serverClients();
    ASSERT_GT(before, 0u);
    LinuxEventPoster ahead(log, server->display(), ledger);
    LinuxInputTap prepared(log, server->display(), ledger, std::nullopt, [&ahead] { ahead.prepare(); });
    auto handle =
        prepared.create({keyMask, InputTap::Mode::active}, loop, [](const InputEvent&) { return false; });
    ASSERT_NE(handle, nullptr);
    start(*handle);
    EXPECT_TRUE(eventually([&] { return serverClients() == before + 2; }, 5s))
        << "the tap's connection and the poster's; " << serverClients() - before << " new";
}

TEST_F(LinuxInputTapTest, WithoutAnXServerThereIsNoTapAndNoLineOfItsOwn) {
    LinuxInputTap none(log, tl::unexpected(std::string("no DISPLAY is set")), ledger);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(
            none.create({keyMask, InputTap::Mode::listenOnly}, loop, [](const InputEvent&) { return false; }),
            nullptr);
    }
    EXPECT_THAT(logMessages(log), testing::IsEmpty()) << "the session's line says it";
}

} // namespace
} // namespace fw
