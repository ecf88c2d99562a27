#include "base/FileDescriptor.h"
#include "log/LazyModule.h"
#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/uinput/InputSink.h"
#include "platform/linux/uinput/LayoutKeys.h"
#include "platform/linux/wayland/CompositorShortcutRelay.h"
#include "platform/linux/wayland/kwin/KGlobalAccelShortcuts.h"
#include "platform/linux/wayland/kwin/KWinFirstReleases.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "platform/linux/wayland/kwin/KwinFakeInput.h"
#include "support/Eventually.h"
#include "support/FunctionKeysPastF12.h"
#include "support/HeadlessKWin.h"
#include "support/KeyCodes.h"
#include "support/LogMessages.h"
#include "support/PatientKWin.h"
#include "support/PosterModuleFailures.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"
#include "support/UsKeysyms.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <condition_variable>
#include <fmt/format.h>
#include <fstream>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>

namespace fw {
namespace {

using ::testing::HasSubstr;
using Press = InputTap::Swallowable::Press;

constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag,
                        option = Keysyms::optionFlag;
constexpr std::int64_t keyM = 46, keyT = 17, keyF4 = 118;

class KwinInputTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { startKWin(""); }
    // A KWin that trusts this executable with its fake input, with KDE's list of keyboard layouts.
    static void startKWin(const std::string& keyboardLayouts) {
        if (!HeadlessKWin::missingTools().empty() || !WaylandInputLogWindow::missingTools().empty()) {
            return;
        }
        data = std::make_unique<TemporaryFolder>();
        std::filesystem::create_directories(*data / "applications");
        std::ofstream(*data / "applications" / "fernwright-tests.desktop") << HeadlessKWin::trustEntry(
            std::filesystem::read_symlink("/proc/self/exe"), "org_kde_kwin_fake_input");
        kwin = HeadlessKWin::startIfInstalled(
            {.keyboardLayouts = keyboardLayouts,
             .environment = {{"XDG_DATA_DIRS", data->path().string() + ":/usr/share"}}});
    }
    static void TearDownTestSuite() {
        kwin.reset();
        data.reset();
    }

protected:
    void SetUp() override {
        if (!HeadlessKWin::missingTools().empty()) {
            GTEST_SKIP() << HeadlessKWin::missingTools();
        }
        if (!WaylandInputLogWindow::missingTools().empty()) {
            GTEST_SKIP() << WaylandInputLogWindow::missingTools();
        }
        ASSERT_EQ(kwin->failure(), "");
        input = KwinFakeInput::connect(log, (kwin->runtimeFolder() / kwin->waylandDisplay()).string());
        ASSERT_TRUE(input) << ::testing::PrintToString(logMessages(log));
        poster.emplace(EvdevEventPoster::Parts{
            .log = log,
            .output = *input,
            .keyOfKeysym = [this](std::uint32_t keysym) { return layoutKeys.keyOf(keysym); },
            .keyOfKeyCode = [this](std::int64_t keyCode) { return layoutKeys.keyOfKeyCode(keyCode); },
            .heldElsewhere = [this] { return heldElsewhere; }});
        auto started = BusService::start(log, kwin->sessionBus());
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        windows.emplace(log, *bus, patientKWin);
    }
    void TearDown() override {
        windows.reset();
        bus.reset();
    }

    // A logging window of its own, focused; its frame through KWin.
    std::unique_ptr<WaylandInputLogWindow> window(HeadlessKWin::Client client, const std::string& title,
                                                  Rect* frame = nullptr) {
        auto shown = std::make_unique<WaylandInputLogWindow>(kwin->clientEnvironment(client),
                                                             "org.fernwright.Input", title);
        const auto found = windowTitled(*windows, title);
        EXPECT_TRUE(found) << title;
        if (found) {
            EXPECT_TRUE(windows->activate(found->id));
            if (frame) {
                *frame = found->frame;
            }
        }
        EXPECT_TRUE(shown->waitFor("focused"));
        return shown;
    }
    // Keys as a keyboard KWin reads would press them: evdev codes, down or up, in order.
    bool pressKeys(const std::vector<std::pair<std::uint16_t, bool>>& keys) {
        return input->post([&](EvdevOutput::Posting& posting) {
            return std::all_of(keys.begin(), keys.end(),
                               [&](const auto& key) { return posting.key(key.first, key.second); });
        });
    }
    // How many presses of M with Ctrl and Alt reached the window when a person typed Ctrl+Alt+M, then T.
    std::ptrdiff_t ctrlAltMReached(WaylandInputLogWindow& shown) {
        pressKeys({{KEY_LEFTCTRL, true},
                   {KEY_LEFTALT, true},
                   {KEY_M, true},
                   {KEY_M, false},
                   {KEY_LEFTALT, false},
                   {KEY_LEFTCTRL, false},
                   {KEY_T, true},
                   {KEY_T, false}});
        EXPECT_TRUE(shown.waitFor("KeyPress t state=0x0"));
        const auto lines = shown.lines();
        shown.forget();
        return std::ranges::count(lines, "KeyPress m state=0xc");
    }
    bool typed(std::int64_t code, std::uint64_t flags) {
        const auto key = [&](bool down) {
            return poster->post(
                {KeyboardEvent{static_cast<std::uint16_t>(code), down, flags}, kSyntheticKeyMarker});
        };
        return key(true) && key(false);
    }

    static inline std::unique_ptr<TemporaryFolder> data;
    static inline std::unique_ptr<HeadlessKWin> kwin;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    TemporaryFolder folder;
    std::unique_ptr<KwinFakeInput> input;
    std::set<std::uint16_t> heldElsewhere;
    LayoutKeys layoutKeys{KeyboardLayoutSource(
        DesktopFamily::other,
        {.configHome = folder / "config", .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")})};
    std::optional<EvdevEventPoster> poster;
    std::unique_ptr<BusService> bus;
    std::optional<KWinWindows> windows;
};

// KWin answers a program it offers the fake input only once it has read the whole executable, seconds for
// this one: opened on a thread of its own, a key posted meanwhile waits for it only briefly and is refused
// past that, never to arrive later, and those that go out arrive in the order they were posted.
TEST_F(KwinInputTest, KeysPostedWhileTheFakeInputOpensAreRefusedOrArriveInOrder) {
    const auto shown = window(HeadlessKWin::Client::wayland, "posted while opening");
    input =
        KwinFakeInput::connectInBackground(log, (kwin->runtimeFolder() / kwin->waylandDisplay()).string());
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->offered());
    std::vector<std::string> arrived;
    bool refused = false;
    const auto type = [&](std::uint16_t code, const char* letter) {
        const auto started = std::chrono::steady_clock::now();
        const bool posted = pressKeys({{code, true}, {code, false}});
        // Far beyond the wait a post allows, as a busy machine may take; a post that waited for KWin's
        // answer would take seconds here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, KwinFakeInput::openingWait * 10) << letter;
        if (posted) {
            arrived.push_back(std::string("KeyPress ") + letter + " state=0x0");
        }
        refused = refused || !posted;
        return posted;
    };
    type(KEY_A, "a");
    type(KEY_B, "b");
    ASSERT_TRUE(eventually([&] { return type(KEY_C, "c"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(shown->waitFor("KeyPress c state=0x0")) << ::testing::PrintToString(shown->lines());
    std::vector<std::string> presses;
    std::ranges::copy_if(shown->lines(), std::back_inserter(presses),
                         [](const std::string& line) { return line.starts_with("KeyPress"); });
    EXPECT_EQ(presses, arrived);
    EXPECT_TRUE(input->offered());
    EXPECT_EQ(logMessages(log),
              refused
                  ? std::vector<std::string>{"Posting keys: KWin has not yet answered the opening of its "
                                             "fake input, so keys and clicks are not posted until it does"}
                  : std::vector<std::string>{});
}

// KWin offers its fake input to a client whose executable a desktop entry names by its full path under Exec
// (the PATH is not searched), as the install writes the program's entry and scripts/run.sh one for a build.
TEST_F(KwinInputTest, FakeInputIsOfferedToAProgramOnceAnEntryNamesItsPath) {
    if (!installed("wayland-info")) {
        GTEST_SKIP() << "wayland-info is not installed (scripts/deps.sh --tests installs wayland-utils)";
    }
    // A program in a build folder: a copy of wayland-info, which says what KWin offers it.
    std::filesystem::create_directories(folder / "a build");
    const auto program = folder / "a build" / "wayland-info";
    std::filesystem::copy_file("/usr/bin/wayland-info", program);
    const auto offered = [&] {
        return runProgram({"sh", "-c", "\"$0\" | grep -q org_kde_kwin_fake_input", program.string()},
                          kwin->clientEnvironment()) == 0;
    };
    EXPECT_FALSE(offered());
    ASSERT_EQ(
        runProgram({"bash", std::string(FW_FIXTURES_DIR) + "/../../scripts/kwin-entry.sh", program.string()},
                   kwin->clientEnvironment()),
        0);
    // The script returns once KWin can have read the new entry: the program it starts next is offered.
    EXPECT_TRUE(offered());
}

TEST_F(KwinInputTest, PostedKeysAndAClickArriveInAWaylandAndAnX11Window) {
    for (const auto client : {HeadlessKWin::Client::wayland, HeadlessKWin::Client::x11}) {
        const std::string title =
            client == HeadlessKWin::Client::wayland ? "posted on wayland" : "posted on x11";
        SCOPED_TRACE(title);
        Rect frame;
        // A title of its own: KWin may not yet have seen the previous window go.
        const auto shown = window(client, title, &frame);
        ASSERT_TRUE(typed(keyT, 0));
        ASSERT_TRUE(typed(keyT, shift | control));
        EXPECT_TRUE(shown->waitFor("KeyPress t state=0x0")) << ::testing::PrintToString(shown->lines());
        EXPECT_TRUE(shown->waitFor("KeyPress t state=0x5")) << ::testing::PrintToString(shown->lines());
        // Its modifiers go up after it, as a hand lets go of a chord.
        EXPECT_TRUE(shown->waitFor("KeyRelease t state=0x5")) << ::testing::PrintToString(shown->lines());
        const Point middle = frame.center();
        ASSERT_TRUE(poster->post({MouseButtonEvent{.button = 0, .down = true, .location = middle}}));
        ASSERT_TRUE(poster->post({MouseButtonEvent{.button = 0, .down = false, .location = middle}}));
        EXPECT_TRUE(shown->waitFor("ButtonPress 1")) << ::testing::PrintToString(shown->lines());
    }
    EXPECT_TRUE(logMessages(log).empty());
}

// KWin never reads the emulated keyboards of a test, so the person's keys come through fake input here too,
// while the relay hears of them as the tap would tell it.
TEST_F(KwinInputTest, ARegisteredChordIsSwallowedAndAPassedPressIsPostedOnPastIt) {
    const auto shown = window(HeadlessKWin::Client::wayland, "shortcuts");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, usKeysymsNow(), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    const Press ctrlAltM{keyM, control | option};
    const Press altF4{keyF4, option}; // KWin's own
    HeldKeys held;
    auto relay = std::make_unique<CompositorShortcutRelay>(*shortcuts, *poster, held);
    heldElsewhere.clear();
    relay->swallowableChanged({.keys = {ctrlAltM, altF4}});
    EXPECT_EQ(logMessages(log),
              (std::vector<std::string>{
                  "Shortcuts: Alt+F4 is KWin's \"Close Window\", so a binding on it fires but "
                  "the key also reaches the window"}));

    const InputDeviceNode keyboard{.devnode = "/dev/input/event3",
                                   .syspath = "/sys/event3",
                                   .name = "keyboard",
                                   .registryID = 7,
                                   .keys = true};
    // The person's Ctrl+Alt+M, which the binding takes or passes.
    const auto chord = [&](bool passes) {
        const auto key = [&](std::uint16_t code, bool down, const std::optional<InputEvent>& reported = {}) {
            pressKeys({{code, down}});
            if (relay) {
                relay->passed(keyboard, inputEvent(EV_KEY, code, down ? 1 : 0), reported, !passes);
            }
        };
        key(KEY_LEFTCTRL, true);
        key(KEY_LEFTALT, true);
        key(KEY_M, true,
            InputEvent{.type = InputEventType::keyDown, .keyCode = keyM, .flags = control | option});
        key(KEY_M, false,
            InputEvent{.type = InputEventType::keyUp, .keyCode = keyM, .flags = control | option});
        key(KEY_LEFTALT, false);
        key(KEY_LEFTCTRL, false);
        // What came before a plain T has arrived.
        pressKeys({{KEY_T, true}, {KEY_T, false}});
        EXPECT_TRUE(shown->waitFor("KeyPress t state=0x0"));
        const auto lines = shown->lines();
        shown->forget();
        return std::count(lines.begin(), lines.end(), "KeyPress m state=0xc");
    };
    EXPECT_EQ(chord(false), 0);
    EXPECT_EQ(chord(true), 1);
    EXPECT_EQ(chord(false), 0); // its registration is back after the press
    // Lifted while the program is stopped, the chord reaches the window; lowered again, it is kept away.
    shortcuts->setLifted(true);
    EXPECT_EQ(chord(false), 1);
    shortcuts->setLifted(false);
    EXPECT_EQ(chord(false), 0);
    // The chords go with the relay and the program.
    relay.reset();
    shortcuts.reset();
    EXPECT_EQ(chord(false), 1);
    EXPECT_EQ(logMessages(log).size(), 1u) << ::testing::PrintToString(logMessages(log));
}

// KWin hands the first release in its run of a key a shortcut took to the window in front, alone. A key
// taken while no window is in front has its release recorded at once; one taken while a Wayland window is in
// front waits until an Xwayland window is, whose X server drops the release. Recorded, the person's first
// release reaches no window.
TEST_F(KwinInputTest, AKeysFirstReleaseIsRecordedWhereNoWaylandWindowGetsIt) {
    constexpr std::int64_t keyJ = 38, keyK = 40, keyL = 37;
    std::mutex lock;
    std::set<std::uint16_t> posted;
    const auto postedNow = [&] {
        const std::lock_guard guard(lock);
        return posted;
    };
    KWinFirstReleases releases(*windows);
    releases.setPost([&](const std::vector<std::uint16_t>& keys) {
        const bool sent = input->releaseUnpressed(keys);
        const std::lock_guard guard(lock);
        if (sent) {
            posted.insert(keys.begin(), keys.end());
        }
        return sent;
    });
    auto shortcuts = KGlobalAccelShortcuts::connect(log, usKeysymsNow(), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    shortcuts->setFirstReleases(&releases);
    shortcuts->setSwallowed({{keyK, control | option}});
    EXPECT_TRUE(eventually([&] { return postedNow() == std::set<std::uint16_t>{KEY_K}; }));

    const auto shown = window(HeadlessKWin::Client::wayland, "first releases");
    shortcuts->setSwallowed({{keyK, control | option}, {keyJ, control | option}, {keyL, control | option}});
    // What of the key reached the window when the person typed it with Ctrl and Alt, then T.
    const auto reached = [&](std::uint16_t key, const std::string& name) {
        pressKeys({{KEY_LEFTCTRL, true},
                   {KEY_LEFTALT, true},
                   {key, true},
                   {key, false},
                   {KEY_LEFTALT, false},
                   {KEY_LEFTCTRL, false},
                   {KEY_T, true},
                   {KEY_T, false}});
        EXPECT_TRUE(shown->waitFor("KeyPress t state=0x0"));
        std::vector<std::string> lines;
        std::ranges::copy_if(shown->lines(), std::back_inserter(lines), [&](const std::string& line) {
            return line.starts_with("KeyPress " + name) || line.starts_with("KeyRelease " + name);
        });
        shown->forget();
        return lines;
    };
    EXPECT_EQ(reached(KEY_K, "k"), std::vector<std::string>{});
    // The fault itself, where no such moment came: J's press is kept away, its first release is not.
    EXPECT_EQ(reached(KEY_J, "j"), (std::vector<std::string>{"KeyRelease j state=0xc"}));
    EXPECT_EQ(reached(KEY_J, "j"), std::vector<std::string>{});
    EXPECT_EQ(postedNow(), std::set<std::uint16_t>{KEY_K});

    const auto x11 = window(HeadlessKWin::Client::x11, "xwayland in front");
    EXPECT_TRUE(eventually([&] { return postedNow() == std::set<std::uint16_t>{KEY_J, KEY_K, KEY_L}; }));
    const auto back = windowTitled(*windows, "first releases");
    ASSERT_TRUE(back);
    shown->forget();
    ASSERT_TRUE(windows->activate(back->id));
    ASSERT_TRUE(shown->waitFor("focused"));
    EXPECT_EQ(reached(KEY_L, "l"), std::vector<std::string>{});
    // The X server dropped the releases it never saw pressed.
    EXPECT_EQ(
        std::ranges::count_if(x11->lines(), [](const std::string& line) { return line.starts_with("Key"); }),
        0)
        << ::testing::PrintToString(x11->lines());
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// A run that ended without letting go (killed, or gone with the X server of a KWin that started again)
// leaves its chords with KWin, which keeps them from every window for nobody: the next run takes them back.
TEST_F(KwinInputTest, AChordAnEarlierRunLeftBehindReachesTheWindowOnceTheProgramConnects) {
    const auto shown = window(HeadlessKWin::Client::wayland, "left behind");
    const auto key = kdeKeyOf({keyM, control | option}, usKeysyms());
    ASSERT_TRUE(key);
    auto earlier = SdBus::session(kwin->sessionBus());
    ASSERT_TRUE(earlier) << earlier.error();
    const auto actionId = [&](sd_bus_message* m) {
        return sd_bus_message_append(m, "as", 4, KGlobalAccelShortcuts::component, key->text.c_str(),
                                     "Fernwright", key->text.c_str());
    };
    const auto kglobalaccel = [](const char* member) {
        return DbusMethod{"org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel", member};
    };
    ASSERT_TRUE(earlier->call(kglobalaccel("doRegister"), actionId));
    ASSERT_TRUE(earlier->call(kglobalaccel("setShortcut"), [&](sd_bus_message* m) {
        const int result = actionId(m);
        return result < 0 ? result : sd_bus_message_append(m, "aiu", 1, key->code, 2u | 4u);
    }));
    ASSERT_EQ(ctrlAltMReached(*shown), 0);
    const auto shortcuts = KGlobalAccelShortcuts::connect(log, usKeysymsNow(), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    EXPECT_EQ(ctrlAltMReached(*shown), 1);
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// F13 ... F20 sit where the layout types other symbols (XF86Tools at F13's place): the keys the tap reads as
// F13 ... F18 and F20 are kept from the window as F5 is. A posted F13 arrives as the key at its place does.
TEST_F(KwinInputTest, TheFunctionKeysPastF12AreKeptFromTheWindowAtTheirPlaces) {
    const auto shown = window(HeadlessKWin::Client::wayland, "function keys");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, usKeysymsNow(), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    std::vector<Press> swallowed;
    for (const auto& place : functionKeyPlaces) {
        swallowed.push_back({place.keyCode, 0});
    }
    shortcuts->setSwallowed(swallowed);
    const auto reached = [&](const FunctionKeyPlace& place) {
        pressKeys({{place.evdev, true}, {place.evdev, false}, {KEY_T, true}, {KEY_T, false}});
        EXPECT_TRUE(shown->waitFor("KeyPress t state=0x0"));
        const auto lines = shown->lines();
        shown->forget();
        return std::ranges::count(lines, std::string("KeyPress ") + place.arrives + " state=0x0");
    };
    for (const auto& place : functionKeyPlaces) {
        SCOPED_TRACE(place.arrives);
        EXPECT_EQ(reached(place), 0);
    }
    shortcuts.reset();
    for (const auto& place : functionKeyPlaces) {
        SCOPED_TRACE(place.arrives);
        EXPECT_EQ(reached(place), 1);
    }
    ASSERT_TRUE(typed(functionKeyPlaces[1].keyCode, 0));
    EXPECT_TRUE(shown->waitFor("KeyPress Tools state=0x0")) << ::testing::PrintToString(shown->lines());
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// KDE's keyboard with a German, a US and a Russian layout, the German one in use at start.
class KwinLayoutsTest : public KwinInputTest {
public:
    static void SetUpTestSuite() { startKWin("de,us,ru"); }

protected:
    // Has KDE use the layout at index in its list, and waits until the program reads it so.
    void useLayout(std::uint32_t index) {
        auto session = SdBus::session(kwin->sessionBus());
        ASSERT_TRUE(session) << session.error();
        const auto switched =
            session->call({KeyboardLayoutSource::kdeService, KeyboardLayoutSource::kdeLayoutsPath,
                           KeyboardLayoutSource::kdeLayoutsInterface, "setLayout"},
                          [&](sd_bus_message* m) { return sd_bus_message_append(m, "u", index); });
        ASSERT_TRUE(switched) << switched.error();
        ASSERT_TRUE(eventually([&] { return kde.read().layout.active == index; }));
    }
    // How often the key, with the modifier keys held, reached the window as `arrives` ("ssharp state=0x0").
    long reached(WaylandInputLogWindow& shown, std::uint16_t key, const std::vector<std::uint16_t>& held,
                 const std::string& arrives) {
        std::vector<std::pair<std::uint16_t, bool>> keys;
        for (const std::uint16_t modifier : held) {
            keys.emplace_back(modifier, true);
        }
        keys.insert(keys.end(), {{key, true}, {key, false}});
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) {
            keys.emplace_back(*modifier, false);
        }
        // Then a key every layout types alike: what came before it has arrived.
        keys.insert(keys.end(), {{KEY_SPACE, true}, {KEY_SPACE, false}});
        pressKeys(keys);
        EXPECT_TRUE(shown.waitFor("KeyPress space state=0x0"));
        const auto lines = shown.lines();
        shown.forget();
        return std::ranges::count(lines, "KeyPress " + arrives);
    }

    KeyboardLayoutSource kde{
        DesktopFamily::kde,
        {.configHome = kwin ? kwin->configFolder() : folder.path(), .systemKeyboard = folder / "none"}};
};

// On the German layout the key where a US keyboard has the minus types ß, which the program reads as its
// minus by that place, and the German minus sits where a US keyboard has the slash: a binding on the minus
// keeps the ß key from the window and lets the German minus through, and one on Ctrl+semicolon keeps Ctrl+Ö.
// The German equals sign's place is a dead key, which KWin composes before its shortcuts see it: the log says
// that key, alone and with Shift, reaches the window, named with its modifiers as the editor names the chord.
// Once KDE uses the US layout, the chords follow the keys' symbols there.
TEST_F(KwinLayoutsTest, AKeyReadByItsPlaceIsKeptByWhatTheLayoutTypesThere) {
    constexpr std::int64_t keyMinus = 27, keySemicolon = 41, keyEqual = 24;
    useLayout(0);
    const auto shown = window(HeadlessKWin::Client::wayland, "layouts");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyMinus, 0}, {keySemicolon, control}, {keyEqual, 0}, {keyEqual, shift}});
    EXPECT_EQ(reached(*shown, KEY_MINUS, {}, "ssharp state=0x0"), 0);
    EXPECT_EQ(reached(*shown, KEY_SLASH, {}, "minus state=0x0"), 1);
    EXPECT_EQ(reached(*shown, KEY_SEMICOLON, {KEY_LEFTCTRL}, "odiaeresis state=0x4"), 0);
    EXPECT_EQ(reached(*shown, KEY_EQUAL, {}, "dead_acute state=0x0"), 1);

    useLayout(1);
    shortcuts->layoutChanged();
    EXPECT_EQ(reached(*shown, KEY_MINUS, {}, "minus state=0x0"), 0);
    EXPECT_EQ(reached(*shown, KEY_SLASH, {}, "slash state=0x0"), 1);
    EXPECT_EQ(reached(*shown, KEY_SEMICOLON, {KEY_LEFTCTRL}, "semicolon state=0x4"), 0);
    EXPECT_EQ(reached(*shown, KEY_EQUAL, {}, "equal state=0x0"), 0);
    EXPECT_THAT(logMessages(log),
                ::testing::ElementsAre("Shortcuts: = has no KDE key sequence, so its binding fires but "
                                       "the key also reaches the window",
                                       "Shortcuts: Shift+= has no KDE key sequence, so its binding fires but "
                                       "the key also reaches the window"));
}

// On the Russian layout the key at A's place types ф, which the program reads as A: KWin reads it so alone,
// and with Ctrl held by the letter the first layout of the list has there (the German a), and both are kept
// from the window.
TEST_F(KwinLayoutsTest, AKeyWithoutALatinLetterIsKeptAloneAndWithAModifier) {
    constexpr std::int64_t keyA = 0;
    useLayout(2);
    const auto shown = window(HeadlessKWin::Client::wayland, "russian");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyA, 0}, {keyA, control}});
    EXPECT_EQ(reached(*shown, KEY_A, {}, "Cyrillic_ef state=0x0"), 0);
    EXPECT_EQ(reached(*shown, KEY_A, {KEY_LEFTCTRL}, "Cyrillic_ef state=0x4"), 0);
    shortcuts.reset();
    EXPECT_EQ(reached(*shown, KEY_A, {}, "Cyrillic_ef state=0x0"), 1);
    EXPECT_EQ(reached(*shown, KEY_A, {KEY_LEFTCTRL}, "Cyrillic_ef state=0x4"), 1);
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// KWin reads Shift on a key whose shifted symbol is no capital by that symbol without Shift: Shift+1 is "!",
// Ctrl+Shift+/ is Ctrl+? on the US layout, Shift+3 is № on the Russian one. Bindings on them keep the chords
// from the window, while the keys without Shift still reach it.
TEST_F(KwinLayoutsTest, ShiftOnAKeyWhoseShiftedSymbolIsNoCapitalIsKeptByThatSymbol) {
    constexpr std::int64_t key1 = 18, key3 = 20, keySlash = 44;
    useLayout(1);
    const auto shown = window(HeadlessKWin::Client::wayland, "shifted");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{key1, shift}, {keySlash, shift | control}, {key3, shift}});
    EXPECT_EQ(reached(*shown, KEY_1, {KEY_LEFTSHIFT}, "1 state=0x1"), 0);
    EXPECT_EQ(reached(*shown, KEY_SLASH, {KEY_LEFTCTRL, KEY_LEFTSHIFT}, "slash state=0x5"), 0);
    EXPECT_EQ(reached(*shown, KEY_1, {}, "1 state=0x0"), 1);
    EXPECT_EQ(reached(*shown, KEY_SLASH, {KEY_LEFTCTRL}, "slash state=0x4"), 1);

    useLayout(2);
    shortcuts->layoutChanged();
    EXPECT_EQ(reached(*shown, KEY_3, {KEY_LEFTSHIFT}, "3 state=0x1"), 0);
    EXPECT_EQ(reached(*shown, KEY_1, {KEY_LEFTSHIFT}, "1 state=0x1"), 0);
    EXPECT_EQ(reached(*shown, KEY_3, {}, "3 state=0x0"), 1);
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// With Ctrl held, the keys at the US Y's and Z's places are Ctrl+Z and Ctrl+Y on the German layout, and the
// other way round on the Russian one, where KWin reads them by the German letters there: bindings on both
// trade their key sequences at the switch, and both stay kept from the window.
TEST_F(KwinLayoutsTest, TwoChordsThatTradeTheirKeysAtALayoutSwitchAreBothKept) {
    constexpr std::int64_t keyY = 16, keyZ = 6;
    useLayout(0);
    const auto shown = window(HeadlessKWin::Client::wayland, "traded");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyY, control}, {keyZ, control}});
    useLayout(2);
    shortcuts->layoutChanged();
    EXPECT_EQ(reached(*shown, KEY_Y, {KEY_LEFTCTRL}, "Cyrillic_en state=0x4"), 0);
    EXPECT_EQ(reached(*shown, KEY_Z, {KEY_LEFTCTRL}, "Cyrillic_ya state=0x4"), 0);
    shortcuts->setSwallowed({{keyY, control}});
    EXPECT_EQ(reached(*shown, KEY_Y, {KEY_LEFTCTRL}, "Cyrillic_en state=0x4"), 0);
    EXPECT_EQ(reached(*shown, KEY_Z, {KEY_LEFTCTRL}, "Cyrillic_ya state=0x4"), 1);
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// A Russian layout in use beside a Latin one other than US: KWin reads a key held with Ctrl by what the
// Latin layout types there (Q at the US A's place in French, Z at the Y's in German), and a binding on the
// program's key for that place keeps the chord from the window.
class KwinRussianBesideLatinTest : public KwinLayoutsTest {
protected:
    struct Key {
        std::int64_t keyCode; // the program's, for the place
        std::uint16_t evdev;
        std::string arrives; // as the window reads it with Ctrl
    };
    void expectKeptWithControl(const std::vector<Key>& keys) {
        useLayout(1);
        const auto shown = window(HeadlessKWin::Client::wayland, "beside a Latin layout");
        auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
        ASSERT_TRUE(shortcuts);
        std::vector<Press> presses;
        for (const auto& key : keys) {
            presses.push_back({key.keyCode, control});
        }
        shortcuts->setSwallowed(presses);
        for (const auto& key : keys) {
            EXPECT_EQ(reached(*shown, key.evdev, {KEY_LEFTCTRL}, key.arrives + " state=0x4"), 0)
                << key.arrives;
        }
        shortcuts.reset();
        for (const auto& key : keys) {
            EXPECT_EQ(reached(*shown, key.evdev, {KEY_LEFTCTRL}, key.arrives + " state=0x4"), 1)
                << key.arrives;
        }
        EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
    }
};

class KwinFrenchRussianTest : public KwinRussianBesideLatinTest {
public:
    static void SetUpTestSuite() { startKWin("fr,ru"); }
};

// ф at the US A's place and ь at the M's, which French has as Q and the comma.
TEST_F(KwinFrenchRussianTest, ACyrillicLetterWithCtrlIsKeptByTheFrenchSymbolAtItsPlace) {
    expectKeptWithControl({{0, KEY_A, "Cyrillic_ef"}, {46, KEY_M, "Cyrillic_softsign"}});
}

// KDE's Shortcuts settings list each action by its friendly name beside the key sequence KDE reads (Ctrl+Q,
// where French has Q at the US A's place): the action is named as the editor names the binding's chord, by
// the key's place (Ctrl+A), so the person finds it there under that name.
TEST_F(KwinFrenchRussianTest, KDEListsEachActionUnderTheChordsNameAsTheEditorGivesIt) {
    constexpr std::int64_t keyF5 = 96;
    useLayout(1);
    auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    const std::vector<Press> presses{{0, control}, {keyF5, 0}};
    shortcuts->setSwallowed(presses);
    auto session = SdBus::session(kwin->sessionBus());
    ASSERT_TRUE(session) << session.error();
    // The unique and friendly names of the action KDE holds for the key sequence.
    const auto namesOf = [&](const KdeKey& key) {
        std::pair<std::string, std::string> names;
        const auto asked = session->call(
            {"org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel", "getGlobalShortcutsByKey"},
            [&](sd_bus_message* m) { return sd_bus_message_append(m, "i", key.code); },
            [&](sd_bus_message* m) {
                int result = sd_bus_message_enter_container(m, 'a', "(ssssssaiai)");
                if (result > 0 && (result = sd_bus_message_enter_container(m, 'r', "ssssssaiai")) > 0) {
                    const char* unique = nullptr;
                    const char* friendly = nullptr;
                    result = sd_bus_message_read(m, "ss", &unique, &friendly);
                    if (result >= 0) {
                        names = {unique, friendly};
                    }
                }
                return result;
            });
        EXPECT_TRUE(asked) << asked.error();
        return names;
    };
    struct Row {
        Press press;
        std::string kdeKey, friendly;
    };
    for (const Row& row : {Row{presses[0], "Ctrl+Q", "Ctrl+A"}, Row{presses[1], "F5", "F5"}}) {
        const auto key = kdeKeyOf(row.press, keyboardOfLayout(kde)());
        ASSERT_TRUE(key);
        EXPECT_EQ(key->text, row.kdeKey);
        EXPECT_EQ(namesOf(*key), std::make_pair(row.kdeKey, row.friendly));
    }
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

class KwinGermanRussianTest : public KwinRussianBesideLatinTest {
public:
    static void SetUpTestSuite() { startKWin("de,ru"); }
};

// н at the US Y's place and ж at the semicolon's, which German has as Z and Ö.
TEST_F(KwinGermanRussianTest, ACyrillicLetterWithCtrlIsKeptByTheGermanSymbolAtItsPlace) {
    expectKeptWithControl({{16, KEY_Y, "Cyrillic_en"}, {41, KEY_SEMICOLON, "Cyrillic_zhe"}});
}

// At the grave accent's place German has a dead key, and ° with Shift: KWin reads Ctrl+Shift+ё by that °.
TEST_F(KwinGermanRussianTest, CtrlShiftOnACyrillicLetterWithADeadKeyInGermanIsKeptByTheShiftedGermanSymbol) {
    constexpr std::int64_t keyGrave = 50;
    useLayout(1);
    const auto shown = window(HeadlessKWin::Client::wayland, "shifted beside German");
    auto shortcuts = KGlobalAccelShortcuts::connect(log, keyboardOfLayout(kde), kwin->sessionBus());
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyGrave, control | shift}});
    EXPECT_EQ(reached(*shown, KEY_GRAVE, {KEY_LEFTCTRL, KEY_LEFTSHIFT}, "Cyrillic_io state=0x5"), 0);
    EXPECT_EQ(reached(*shown, KEY_GRAVE, {KEY_LEFTCTRL}, "Cyrillic_io state=0x4"), 1);
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// KWin's scripting cannot move the pointer; its fake input can, and the channel reads it back where sent.
TEST_F(KwinInputTest, APointerMoveGoesThroughFakeInput) {
    windows->setWarp([this](Point to) { return input->warp(to); });
    for (const Point to : {Point{100, 120}, Point{1279, 0}}) {
        EXPECT_TRUE(windows->warpCursor(to));
        EXPECT_EQ(windows->cursor(), to);
    }
    EXPECT_TRUE(logMessages(log).empty());
}

// A KWin that ends and starts again (a crash, an update) knows neither the window script, nor the chords, nor
// the fake input's client: all three are given to the new one, and its windows are read and moved, keys
// posted and the pointer put through the same channels. Last, as KWin's earlier clients go with it.
TEST_F(KwinInputTest, AfterKWinStartsAgainItsWindowsAreReadAndTheChordsKeptAgain) {
    auto shortcuts = KGlobalAccelShortcuts::connect(log, usKeysymsNow(), kwin->sessionBus(), bus.get());
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyM, control | option}});
    windows->setWarp([this](Point to) { return input->warp(to); });
    kwin->restart();
    ASSERT_EQ(kwin->failure(), "");
    // Refused while the new KWin reads this executable before it answers.
    EXPECT_TRUE(eventually([&] { return windows->warpCursor({200, 210}); }, std::chrono::seconds(60)));
    EXPECT_EQ(windows->cursor(), (Point{200, 210}));

    Rect frame;
    const auto shown = window(HeadlessKWin::Client::wayland, "after a restart", &frame);
    const auto found = windowTitled(*windows, "after a restart");
    ASSERT_TRUE(found);
    const Rect moved{30, 40, 420, 310};
    EXPECT_TRUE(windows->setFrame(found->id, moved));
    EXPECT_EQ(windows->window(found->id).value_or(CompositorWindow{}).frame, moved);

    EXPECT_EQ(ctrlAltMReached(*shown), 0);
    EXPECT_THAT(logMessages(log), ::testing::IsSupersetOf(
                                      {"KWin: started again; its window script is loaded into it",
                                       "Posting keys: KWin started again; its fake input is opened again"}));
}

// Where no fake input is reached nothing is posted and the log says why: without the module, or with it
// where no Wayland display answers. No KWin is asked.
TEST(KwinFakeInputModule, WithoutItOrWithoutADisplayNothingConnectsAndTheLogSaysWhy) {
    expectNoPosterWithoutModuleOrDisplay(KwinFakeInput::moduleFile,
                                         "Posting keys: KWin's Wayland display cannot be reached (No such "
                                         "file or directory), so keys and clicks "
                                         "are not posted",
                                         [](EventLog& log, LazyModule& module, const std::string& display) {
                                             return KwinFakeInput::connect(log, display, module) != nullptr;
                                         });
}

// Opened on its own thread, a fake input that no display offers refuses the posts after it and says why
// once, as an opening at once does.
TEST(KwinFakeInputModule, OpenedInTheBackgroundWithoutADisplayRefusesPostsAndSaysWhyOnce) {
    TemporaryFolder empty;
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    const auto input = KwinFakeInput::connectInBackground(log, (empty / "wayland-none").string());
    ASSERT_TRUE(input);
    const auto typeA = [](EvdevOutput::Posting& posting) {
        return posting.key(KEY_A, true) && posting.key(KEY_A, false);
    };
    // Once the opening has ended: a busy machine may keep a post from seeing it end.
    EXPECT_TRUE(eventually([&] { return !input->offered(); }));
    EXPECT_FALSE(input->post(typeA));
    EXPECT_FALSE(input->warp({10, 10}));
    EXPECT_THAT(logMessages(log),
                ::testing::ElementsAre("Posting keys: KWin's Wayland display cannot be reached (No such file "
                                       "or directory), so keys and clicks are not posted"));
}

// A Wayland display that takes the connection and never answers, as a KWin busy reading the executable.
class SilentDisplay {
public:
    explicit SilentDisplay(const std::filesystem::path& path)
        : path_(path.string())
        , socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(path_.size(), sizeof(address.sun_path));
        std::copy(path_.begin(), path_.end(), address.sun_path);
        EXPECT_EQ(::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(socket_.get(), 4), 0);
    }
    const std::string& path() const { return path_; }
    // Hangs up, which ends an opening still waiting for it.
    void close() { socket_.close(); }

private:
    std::string path_;
    FileDescriptor socket_;
};

// A KWin that has not answered the opening yet keeps no one waiting at the input's end, as at a quit: the
// opening is left to end on its own and tells no one.
TEST(KwinFakeInputModule, AnInputStillOpeningEndsWithoutWaitingForKWin) {
    TemporaryFolder folder;
    SilentDisplay silent(folder / "wayland-silent");
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    auto input = KwinFakeInput::connectInBackground(log, silent.path());
    ASSERT_TRUE(input);
    auto ended = std::async(std::launch::async, [&input] { input.reset(); });
    const bool endedAtOnce = ended.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    silent.close();
    ended.wait();
    EXPECT_TRUE(endedAtOnce) << "the input's end waited for a display that never answers";
}

// A post or a warp while KWin has not answered the opening waits only briefly, then is refused and the log
// says why once; once the opening has ended, a post opens the fake input again.
TEST(KwinFakeInputModule, PostsWhileKWinHasNotAnsweredAreRefusedSoon) {
    TemporaryFolder folder;
    SilentDisplay silent(folder / "wayland-silent");
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    const auto input = KwinFakeInput::connectInBackground(log, silent.path());
    ASSERT_TRUE(input);
    const auto typeA = [](EvdevOutput::Posting& posting) {
        return posting.key(KEY_A, true) && posting.key(KEY_A, false);
    };
    const auto soon = [](const std::function<bool()>& call) {
        auto answer = std::async(std::launch::async, call);
        // Far beyond the wait a post allows, as a busy machine may take.
        const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(answered) << "a post waited for a display that never answers";
        return answered ? std::optional<bool>(answer.get()) : std::nullopt;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(soon([&] { return input->post(typeA); }), std::optional<bool>(false));
        EXPECT_EQ(soon([&] { return input->warp({10, 10}); }), std::optional<bool>(false));
    }
    EXPECT_TRUE(input->offered()); // as far as is known
    EXPECT_THAT(
        logMessages(log),
        ::testing::ElementsAre("Posting keys: KWin has not yet answered the opening of its fake input, "
                               "so keys and clicks are not posted until it does"));
    silent.close();
    EXPECT_TRUE(eventually([&] { return !input->offered(); }));
    EXPECT_FALSE(input->post(typeA));
    EXPECT_EQ(logMessages(log).size(), 2u) << ::testing::PrintToString(logMessages(log));
}

// KWin's fake input as a test's stand-in for it: what KWin would be sent, a line each, across every
// connection the input opens ("open" begins one, "refused" tells an opening refused). An opening waits while
// the stand-in is told to hold it, as a KWin reading the executable keeps it waiting.
class StandInKwin {
public:
    StandInKwin() { current = this; }
    ~StandInKwin() { current = nullptr; }
    StandInKwin(const StandInKwin&) = delete;
    StandInKwin& operator=(const StandInKwin&) = delete;

    static KwinFakeInput::Connection* entry(const char*, std::string& why) { return current->open(why); }
    static constexpr const char* refusal = "KWin does not offer its fake input to this program";

    void holdOpenings() {
        const std::lock_guard guard(lock_);
        holding_ = true;
    }
    // Openings answer that KWin does not offer the fake input.
    void refuseOpenings() {
        const std::lock_guard guard(lock_);
        refusing_ = true;
    }
    void answer() {
        {
            const std::lock_guard guard(lock_);
            holding_ = false;
        }
        answered_.notify_all();
    }
    // KWin ends: the connection it gave last is broken.
    void end() {
        const std::lock_guard guard(lock_);
        ++ended_;
    }
    std::vector<std::string> sent() {
        const std::lock_guard guard(lock_);
        return sent_;
    }

private:
    class Connection final : public KwinFakeInput::Connection {
    public:
        Connection(StandInKwin& kwin, int generation)
            : kwin_(kwin)
            , generation_(generation) {}
        void key(std::uint16_t code, bool down) override { kwin_.take(fmt::format("key {} {}", code, down)); }
        void button(std::uint16_t code, bool down) override {
            kwin_.take(fmt::format("button {} {}", code, down));
        }
        void moveTo(double x, double y) override { kwin_.take(fmt::format("move {} {}", x, y)); }
        bool roundTrip() override { return !broken(); }
        bool broken() const override {
            const std::lock_guard guard(kwin_.lock_);
            return kwin_.ended_ != generation_;
        }

    private:
        StandInKwin& kwin_;
        const int generation_;
    };

    Connection* open(std::string& why) {
        std::unique_lock guard(lock_);
        answered_.wait(guard, [this] { return !holding_; });
        if (refusing_) {
            sent_.emplace_back("refused");
            why = refusal;
            return nullptr;
        }
        sent_.emplace_back("open");
        return new Connection(*this, ended_);
    }
    void take(std::string line) {
        const std::lock_guard guard(lock_);
        sent_.push_back(std::move(line));
    }

    static inline StandInKwin* current = nullptr;
    mutable std::mutex lock_; // guards the five below
    std::condition_variable answered_;
    bool holding_ = false;
    bool refusing_ = false;
    int ended_ = 0;
    std::vector<std::string> sent_;
};

using Keys = std::vector<std::pair<std::uint16_t, bool>>;

// Keys and buttons (told apart by their evdev code) in one post.
bool pressAll(KwinFakeInput& input, const Keys& keys) {
    return input.post([&](EvdevOutput::Posting& posting) {
        return std::ranges::all_of(keys, [&](const auto& key) {
            return key.first >= BTN_MISC && key.first < KEY_OK ? posting.button(key.first, key.second)
                                                               : posting.key(key.first, key.second);
        });
    });
}

// A press refused while KWin has not answered the opening takes its release with it: KWin never gets the
// release of a key or button it did not see pressed, and a post of which that release is a part (a click
// let go with Shift pressed around it) sends nothing at all.
TEST(KwinFakeInputStandIn, AReleaseWhosePressWasRefusedIsRefusedToo) {
    StandInKwin kwin;
    kwin.holdOpenings();
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    const auto input = KwinFakeInput::connectInBackground(log, "", StandInKwin::entry);
    ASSERT_TRUE(input);
    EXPECT_FALSE(pressAll(*input, {{KEY_A, true}}));
    EXPECT_FALSE(pressAll(*input, {{BTN_LEFT, true}}));
    kwin.answer();
    ASSERT_TRUE(eventually([&] { return pressAll(*input, {{KEY_B, true}, {KEY_B, false}}); }));
    EXPECT_FALSE(pressAll(*input, {{KEY_A, false}}));
    EXPECT_FALSE(pressAll(*input, {{KEY_LEFTSHIFT, true}, {BTN_LEFT, false}, {KEY_LEFTSHIFT, false}}));
    // KWin counts presses: a key pressed twice takes two releases, and a third is refused.
    EXPECT_TRUE(pressAll(*input, {{KEY_C, true}, {KEY_C, true}, {KEY_C, false}}));
    EXPECT_TRUE(pressAll(*input, {{KEY_C, false}}));
    EXPECT_FALSE(pressAll(*input, {{KEY_C, false}}));
    EXPECT_EQ(kwin.sent(), (std::vector<std::string>{"open", "key 48 true", "key 48 false", "key 46 true",
                                                     "key 46 true", "key 46 false", "key 46 false"}));
}

// A KWin that ends takes the keys and buttons held on it along: the one that starts in its place never
// saw them pressed and is not sent their releases, while what is pressed on it is let go there as usual.
TEST(KwinFakeInputStandIn, KeysPressedOnAKWinThatEndedAreNotReleasedOnTheNextOne) {
    StandInKwin kwin;
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    const auto input = KwinFakeInput::connect(log, "", StandInKwin::entry);
    ASSERT_TRUE(input);
    ASSERT_TRUE(pressAll(*input, {{KEY_A, true}, {BTN_RIGHT, true}}));
    kwin.end();
    ASSERT_TRUE(eventually([&] { return pressAll(*input, {{KEY_B, true}}); }));
    EXPECT_FALSE(pressAll(*input, {{KEY_A, false}}));
    EXPECT_FALSE(pressAll(*input, {{BTN_RIGHT, false}}));
    EXPECT_TRUE(pressAll(*input, {{KEY_B, false}}));
    EXPECT_EQ(kwin.sent(), (std::vector<std::string>{"open", "key 30 true", "button 273 true", "open",
                                                     "key 48 true", "key 48 false"}));
}

// After KWin refused the fake input, a post opens it again; a busy machine may keep that retry from ending
// within the post's wait. The post is refused, and the log, which already says why nothing is posted, says
// nothing more: KWin has answered, the machine was slow.
TEST(KwinFakeInputStandIn, ARetryAfterARefusalThatEndsLateAddsNothingToTheLog) {
    StandInKwin kwin;
    kwin.refuseOpenings();
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    const auto input = KwinFakeInput::connectInBackground(log, "", StandInKwin::entry);
    ASSERT_TRUE(input);
    ASSERT_TRUE(eventually([&] { return !input->offered(); }));
    EXPECT_FALSE(pressAll(*input, {{KEY_A, true}})); // takes the refusal
    kwin.holdOpenings();
    EXPECT_FALSE(pressAll(*input, {{KEY_A, true}})); // its retry outlasts the wait
    kwin.answer();
    ASSERT_TRUE(eventually([&] { return kwin.sent().size() == 2; })) << "the retry never ended";
    EXPECT_EQ(kwin.sent(), (std::vector<std::string>{"refused", "refused"}));
    EXPECT_THAT(logMessages(log),
                ::testing::ElementsAre(std::string("Posting keys: ") + StandInKwin::refusal));
}

} // namespace
} // namespace fw
