#include "platform/linux/wayland/wlroots/WlrootsVirtualInput.h"

#include "base/ManualExecutor.h"
#include "log/LazyModule.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/evdev/InputDevices.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/uinput/LayoutKeys.h"
#include "platform/linux/wayland/sway/SwayIpc.h"
#include "platform/linux/wayland/sway/SwayWindows.h"
#include "support/Eventually.h"
#include "support/HeadlessSway.h"
#include "support/LogMessages.h"
#include "support/PosterModuleFailures.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>

namespace fw {
namespace {

using ::testing::HasSubstr;

constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag;
constexpr std::int64_t keyT = 17;
constexpr int width = 1280, height = 800;

// A headless sway with two outputs side by side and its Xwayland: a GTK window on Wayland on the first
// output and one on Xwayland on the second, each writing down what it receives.
class WlrootsVirtualInputTest : public ::testing::Test {
protected:
    static std::string missingTools() {
        for (const auto& missing : {HeadlessSway::missingTools(), WaylandInputLogWindow::missingTools()}) {
            if (!missing.empty()) {
                return missing;
            }
        }
        for (const char* tool : {"Xwayland", "xhost"}) {
            if (!installed(tool)) {
                return std::string("not installed: ") + tool;
            }
        }
        return "";
    }
    static void SetUpTestSuite() {
        if (!missingTools().empty()) {
            return;
        }
        sway = HeadlessSway::startIfInstalled(
            {.width = width, .height = height, .outputs = 2, .xwayland = true});
        if (!sway->failure().empty()) {
            return;
        }
        // The person's keyboard and mouse, there all along as a real seat's are: sway 1.7 (wlroots 0.15) may
        // crash when the seat's last pointer goes while Xwayland follows it. Its mouse is made by a move.
        suiteFolder = std::make_unique<TemporaryFolder>();
        persons = WlrootsVirtualInput::connect(
            {.log = suiteLog,
             .layouts = KeyboardLayoutSource(DesktopFamily::other, {.configHome = *suiteFolder / "config",
                                                                    .systemKeyboard = suiteFolder->put(
                                                                        "keyboard", "XKBLAYOUT=\"us\"\n")}),
             .layout =
                 [] {
                     return Rect{0, 0, 2 * width, height};
                 },
             .display = sway->waylandSocket().string()});
        if (persons) {
            persons->post([](EvdevOutput::Posting& posting) { return posting.move({1, 1}); });
        }
        waylandWindow.emplace(sway->clientEnvironment(), "fw-posted", "Posted on Wayland");
        waylandWindow->waitFor("focused");
        sway->command("focus output HEADLESS-2");
        x11Window.emplace(sway->clientEnvironment(HeadlessSway::Client::x11), "fw-posted-x11",
                          "Posted on X11");
        x11Window->waitFor("focused");
    }
    static void TearDownTestSuite() {
        x11Window.reset();
        waylandWindow.reset();
        persons.reset();
        sway.reset();
        suiteFolder.reset();
    }

    void SetUp() override {
        if (const auto missing = missingTools(); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        ASSERT_EQ(sway->failure(), "");
        ASSERT_TRUE(persons) << ::testing::PrintToString(logMessages(suiteLog));
        channel.emplace(log, SwayWindows::Options{.socket = sway->socket()});
        input = connect(keyboard);
        ASSERT_TRUE(input) << ::testing::PrintToString(logMessages(log));
        makePoster();
    }
    void TearDown() override {
        poster.reset();
        input.reset();
        channel.reset();
    }

    // Posts through the input as the program does: the virtual keyboard's modifiers are its own, so nothing
    // the person holds elsewhere needs letting go.
    void makePoster() {
        poster.emplace(EvdevEventPoster::Parts{
            .log = log,
            .output = *input,
            .keyOfKeysym = [this](std::uint32_t keysym) { return layoutKeys.keyOf(keysym); },
            .keyOfKeyCode = [this](std::int64_t keyCode) { return layoutKeys.keyOfKeyCode(keyCode); },
            .heldElsewhere = {}});
    }
    std::unique_ptr<WlrootsVirtualInput> connect(const std::filesystem::path& systemKeyboard) {
        return WlrootsVirtualInput::connect({.log = log,
                                             .layouts = layouts(systemKeyboard),
                                             .layout =
                                                 [] {
                                                     return Rect{0, 0, 2 * width, height};
                                                 },
                                             .display = sway->waylandSocket().string()});
    }
    KeyboardLayoutSource layouts(const std::filesystem::path& systemKeyboard) const {
        return KeyboardLayoutSource(DesktopFamily::other,
                                    {.configHome = folder / "config", .systemKeyboard = systemKeyboard});
    }
    // Brings the window to the front, its lines so far forgotten, and tells where it is.
    Rect focus(WaylandInputLogWindow& window, const std::string& title) {
        const auto found = windowTitled(*channel, title);
        EXPECT_TRUE(found) << title;
        if (!found) {
            return {};
        }
        window.forget();
        EXPECT_TRUE(channel->activate(found->id));
        EXPECT_TRUE(
            eventually([&] { return channel->activeWindow() && channel->activeWindow()->id == found->id; }));
        return found->frame;
    }
    bool typed(std::int64_t code, std::uint64_t flags) {
        const auto key = [&](bool down) {
            return poster->post(
                {KeyboardEvent{static_cast<std::uint16_t>(code), down, flags}, kSyntheticKeyMarker});
        };
        return key(true) && key(false);
    }
    bool clicked(Point at) {
        return poster->post({MouseButtonEvent{.button = 0, .down = true, .location = at}}) &&
               poster->post({MouseButtonEvent{.button = 0, .down = false, .location = at}});
    }
    // Keys pressed and let go in order on that input, as a keyboard would.
    static bool pressKeys(WlrootsVirtualInput& on, const std::vector<std::pair<std::uint16_t, bool>>& keys) {
        return on.post([&](EvdevOutput::Posting& posting) {
            return std::ranges::all_of(keys,
                                       [&](const auto& key) { return posting.key(key.first, key.second); });
        });
    }

    static inline std::unique_ptr<HeadlessSway> sway;
    static inline EventLog suiteLog{std::nullopt, [] { return std::chrono::system_clock::time_point{}; },
                                    EventLog::Echo::none};
    static inline std::unique_ptr<TemporaryFolder> suiteFolder;
    static inline std::unique_ptr<WlrootsVirtualInput> persons;
    static inline std::optional<WaylandInputLogWindow> waylandWindow, x11Window;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    TemporaryFolder folder;
    std::filesystem::path keyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    LayoutKeys layoutKeys{layouts(keyboard)};
    std::optional<SwayWindows> channel;
    std::unique_ptr<WlrootsVirtualInput> input;
    std::optional<EvdevEventPoster> poster;
};

// A chord's modifiers go down on the virtual keyboard before its key and up after it, as a hand lets go of a
// chord; the first key after the keyboard is made arrives too.
TEST_F(WlrootsVirtualInputTest, PostedKeysAndChordsArriveInAWaylandAndAnX11Window) {
    for (auto* window : {&*waylandWindow, &*x11Window}) {
        const std::string title = window == &*waylandWindow ? "Posted on Wayland" : "Posted on X11";
        SCOPED_TRACE(title);
        focus(*window, title);
        input = connect(keyboard);
        ASSERT_TRUE(input);
        makePoster();
        ASSERT_TRUE(typed(keyT, 0));
        ASSERT_TRUE(typed(keyT, shift | control));
        EXPECT_TRUE(window->waitFor("KeyPress t state=0x0")) << ::testing::PrintToString(window->lines());
        EXPECT_TRUE(window->waitFor("KeyPress t state=0x5")) << ::testing::PrintToString(window->lines());
        EXPECT_TRUE(window->waitFor("KeyRelease t state=0x5")) << ::testing::PrintToString(window->lines());
    }
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// The pointer is placed across the layout of both outputs: a click at a window's middle reaches that window
// and not the other, also a window in the back, and again where the pointer is already (Xwayland takes a
// button only after a motion inside its window).
TEST_F(WlrootsVirtualInputTest, AClickLandsWhereItIsPostedOnEitherOutput) {
    const Rect onWayland = focus(*waylandWindow, "Posted on Wayland");
    const Rect onX11 = focus(*x11Window, "Posted on X11");
    ASSERT_GE(onX11.minX(), width) << "on the second output";
    waylandWindow->forget();
    x11Window->forget();
    for (const Point at : {onWayland.center(), onX11.center(), onX11.center()}) {
        ASSERT_TRUE(clicked(at));
    }
    const auto presses = [](WaylandInputLogWindow& window) {
        return std::ranges::count(window.lines(), "ButtonPress 1");
    };
    EXPECT_TRUE(eventually([&] { return presses(*x11Window) == 2; }))
        << ::testing::PrintToString(x11Window->lines());
    EXPECT_EQ(presses(*waylandWindow), 1) << ::testing::PrintToString(waylandWindow->lines());
}

// The pointer is made only for the first click: sway 1.7 may crash when the seat's last pointer goes while
// Xwayland runs (here with the person's mouse gone, a keyboard that posted only keys quitting over an X11
// window brought sway down nearly every time), so one who posts no clicks never has one to let go of.
TEST_F(WlrootsVirtualInputTest, ThePointerIsMadeOnlyForTheFirstClick) {
    const auto pointers = [] {
        auto asking = SwayIpc::connect(sway->socket());
        const auto inputs = asking ? asking->ask(SwayIpc::Message::getInputs, "", std::chrono::seconds(5))
                                   : tl::unexpected(asking.error());
        EXPECT_TRUE(inputs) << (inputs ? "" : inputs.error());
        return inputs
                   ? std::ranges::count(*inputs, "pointer",
                                        [](const nlohmann::json& input) { return input.value("type", ""); })
                   : -1;
    };
    const Rect onWayland = focus(*waylandWindow, "Posted on Wayland");
    const auto persons = pointers();
    ASSERT_TRUE(typed(keyT, 0));
    EXPECT_EQ(pointers(), persons);
    ASSERT_TRUE(clicked(onWayland.center()));
    EXPECT_EQ(pointers(), persons + 1);
}

// The virtual keyboard's modifiers are its own: Ctrl the person holds on their keyboard (here a virtual one
// of its own) does not reach a posted key, and still holds for their own keys.
TEST_F(WlrootsVirtualInputTest, ModifiersThePersonHoldsElsewhereDoNotReachAPostedKey) {
    focus(*waylandWindow, "Posted on Wayland");
    ASSERT_TRUE(pressKeys(*persons, {{KEY_LEFTCTRL, true}}));
    ASSERT_TRUE(typed(keyT, 0));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress t state=0x0"))
        << ::testing::PrintToString(waylandWindow->lines());
    ASSERT_TRUE(pressKeys(*persons, {{KEY_M, true}, {KEY_M, false}, {KEY_LEFTCTRL, false}}));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress m state=0x4"))
        << ::testing::PrintToString(waylandWindow->lines());
}

// sway reads the virtual keyboard as any other: a posted chord that sway binds runs sway's binding, as typed,
// and never reaches the window.
TEST_F(WlrootsVirtualInputTest, APostedChordThatSwayBindsGoesToSway) {
    constexpr std::int64_t keyY = 16;
    focus(*waylandWindow, "Posted on Wayland");
    ASSERT_TRUE(sway->command("bindsym Ctrl+y nop"));
    ASSERT_TRUE(typed(keyY, control));
    ASSERT_TRUE(typed(keyT, 0));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress t state=0x0"))
        << ::testing::PrintToString(waylandWindow->lines());
    EXPECT_EQ(std::ranges::count(waylandWindow->lines(), "KeyPress y state=0x4"), 0);
    ASSERT_TRUE(sway->command("unbindsym Ctrl+y"));
    ASSERT_TRUE(typed(keyY, control));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress y state=0x4"))
        << ::testing::PrintToString(waylandWindow->lines());
}

// The keymap follows the layout the person switches to: the key at the US Y's place types a Z once the
// layout is German.
TEST_F(WlrootsVirtualInputTest, TheKeymapFollowsTheLayout) {
    focus(*waylandWindow, "Posted on Wayland");
    ASSERT_TRUE(pressKeys(*input, {{KEY_Y, true}, {KEY_Y, false}}));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress y state=0x0"))
        << ::testing::PrintToString(waylandWindow->lines());
    std::ofstream(keyboard) << "XKBLAYOUT=\"de\"\n";
    ASSERT_TRUE(pressKeys(*input, {{KEY_Y, true}, {KEY_Y, false}}));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress z state=0x0"))
        << ::testing::PrintToString(waylandWindow->lines());
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// A key still down when the input goes (a modifier an action holds, as the program quits) is let go: the
// window would otherwise take it as held, and repeat it.
TEST_F(WlrootsVirtualInputTest, KeysStillDownAreLetGoWhenTheInputGoes) {
    focus(*waylandWindow, "Posted on Wayland");
    ASSERT_TRUE(pressKeys(*input, {{KEY_LEFTSHIFT, true}, {KEY_T, true}}));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress t state=0x1"))
        << ::testing::PrintToString(waylandWindow->lines());
    poster.reset();
    input.reset();
    EXPECT_TRUE(waylandWindow->waitFor("KeyRelease t state=0x1"))
        << ::testing::PrintToString(waylandWindow->lines());
    EXPECT_TRUE(waylandWindow->waitFor("KeyRelease Shift_L state=0x1"))
        << ::testing::PrintToString(waylandWindow->lines());
}

// The program's own platform on sway without /dev/uinput posts through sway's virtual input, and the
// settings window names it.
TEST_F(WlrootsVirtualInputTest, ASwaySessionsPlatformPostsThroughTheVirtualInput) {
    if (uinputWritable()) {
        GTEST_SKIP() << "/dev/uinput is writable: the program's own devices post";
    }
    focus(*waylandWindow, "Posted on Wayland");
    poster.reset();
    input.reset();
    const auto client = sway->clientEnvironment();
    const auto variable = [&](const char* name) {
        return std::ranges::find(client, name, &std::pair<std::string, std::string>::first)->second;
    };
    const ScopedEnvironmentVariable socket("SWAYSOCK", sway->socket().c_str());
    const ScopedEnvironmentVariable display("WAYLAND_DISPLAY", variable("WAYLAND_DISPLAY").c_str());
    const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", variable("XDG_RUNTIME_DIR").c_str());
    ManualExecutor mainQueue;
    LinuxPlatform platform(
        log, mainQueue, folder / "defaults.json", tl::unexpected(std::string("the session is Wayland")),
        LinuxSession{.kind = LinuxSession::Kind::wayland, .compositor = LinuxSession::Compositor::sway});
    EXPECT_EQ(platform.postingService(), "sway's virtual input");
    EXPECT_EQ(platform.postingServiceFix(), "");
    EXPECT_THAT(logMessages(log), ::testing::Each(::testing::Not(HasSubstr("cannot be posted"))));
    const auto post = [&](bool down) {
        return platform.eventPoster().post({KeyboardEvent{keyT, down, control}, kSyntheticKeyMarker});
    };
    ASSERT_TRUE(post(true) && post(false));
    EXPECT_TRUE(waylandWindow->waitFor("KeyPress t state=0x4"))
        << ::testing::PrintToString(waylandWindow->lines());
}

// Where no virtual keyboard is reached nothing is posted and the log says why: without the module, or with
// it where no Wayland display answers.
TEST(WlrootsVirtualInputModule, WithoutItOrWithoutADisplayNothingConnectsAndTheLogSaysWhy) {
    TemporaryFolder folder;
    expectNoPosterWithoutModuleOrDisplay(
        WlrootsVirtualInput::moduleFile,
        "Posting keys: the compositor's Wayland display cannot be reached (No such file or directory), so "
        "keys "
        "and clicks are not posted",
        [&](EventLog& log, LazyModule& module, const std::string& display) {
            return WlrootsVirtualInput::connect({.log = log,
                                                 .layouts = KeyboardLayoutSource(
                                                     DesktopFamily::other, {.configHome = folder / "config"}),
                                                 .layout = {},
                                                 .display = display},
                                                module) != nullptr;
        });
}

} // namespace
} // namespace fw
