#include "platform/linux/wayland/gnome/MutterRemoteDesktop.h"

#include "base/ManualTimerLoop.h"
#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/wayland/gnome/RemoteDesktopOutput.h"
#include "support/Eventually.h"
#include "support/HeadlessGnomeShell.h"
#include "support/KeyCodes.h"
#include "support/LogMessages.h"
#include "support/PostedKeys.h"
#include "support/PosterKeys.h"
#include "support/WaylandInputLogWindow.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <map>
#include <set>

namespace fw {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;

const std::filesystem::path extension = FW_GNOME_EXTENSION_43_DIR;
const std::filesystem::path shellLook =
    std::string(FW_FIXTURES_DIR) + "/gnome-shell/shell-look@fernwright.test";
constexpr const char* shellService = "org.gnome.Shell";
constexpr const char* channelPath = "/org/fernwright/Fernwright/Shell";
constexpr const char* channelInterface = "org.fernwright.Fernwright.Shell";

// Posting through a headless GNOME Shell's remote desktop into a GTK window, the pointer placed through the
// program's Shell extension, which the test reaches as the program would: owning the program's bus name.
// The window is a Wayland client, or with `xwayland` an X11 client of the shell's Xwayland.
template <bool xwayland> class RemoteDesktopPosting : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shell = HeadlessGnomeShell::startIfInstalled({extension, shellLook}, xwayland);
    }
    static void TearDownTestSuite() { shell.reset(); }
    void SetUp() override {
        if (!shell) {
            GTEST_SKIP() << HeadlessGnomeShell::missingTools();
        }
        if (const auto missing = WaylandInputLogWindow::missingTools(); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        ASSERT_EQ(shell->failure(), "");
        auto bus = SdBus::session(shell->sessionBus());
        ASSERT_TRUE(bus) << bus.error();
        fernwright.emplace(std::move(*bus));
        ASSERT_TRUE(fernwright->call(
            {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName"},
            [](sd_bus_message* m) {
                return sd_bus_message_append(m, "su", "org.fernwright.Fernwright", 0u);
            }));
        window.emplace(xwayland ? shell->x11ClientEnvironment() : shell->clientEnvironment(),
                       "fw-remote-desktop", "Remote desktop");
        ASSERT_TRUE(eventually([&] { return activeFrame().has_value(); }, startupPatience))
            << shell->output();
    }

    // The frame of the window in front, as the Shell tells it.
    std::optional<Rect> activeFrame() {
        std::optional<Rect> frame;
        fernwright->call(
            {shellService, channelPath, channelInterface, "ActiveWindow"}, {}, [&](sd_bus_message* m) {
                std::uint64_t id = 0;
                std::uint32_t pid = 0;
                const char* wmClass = nullptr;
                const char* title = nullptr;
                int x = 0, y = 0, width = 0, height = 0, minimized = 0, fullScreen = 0;
                const int read = sd_bus_message_read(m, "a(tussiiiibb)", 1, &id, &pid, &wmClass, &title, &x,
                                                     &y, &width, &height, &minimized, &fullScreen);
                if (read > 0 && std::string_view(title) == "Remote desktop") {
                    frame = Rect(x, y, width, height);
                }
                return read < 0 ? read : 0;
            });
        return frame;
    }
    bool warp(Point to) {
        return fernwright
            ->call({shellService, channelPath, channelInterface, "WarpCursor"},
                   [&](sd_bus_message* m) {
                       return sd_bus_message_append(m, "(ii)", static_cast<int>(to.x),
                                                    static_cast<int>(to.y));
                   })
            .has_value();
    }

    // Whether GNOME's top bar shows its screen-sharing indicator; none when the Shell does not say.
    std::optional<bool> screenSharingShown() {
        int shown = 0;
        const auto read = fernwright->call(
            {shellService, "/org/fernwright/Test/ShellLook", "org.freedesktop.DBus.Properties", "Get"},
            [](sd_bus_message* m) {
                return sd_bus_message_append(m, "ss", "org.fernwright.Test.ShellLook", "ScreenSharingShown");
            },
            [&](sd_bus_message* m) { return sd_bus_message_read(m, "v", "b", &shown); });
        return read ? std::optional<bool>(shown != 0) : std::nullopt;
    }

    // Shift+A and Control+B as the first keys of two sessions in turn: the window gets these keys with their
    // modifiers and no other key.
    void expectOnlyThePostedKeysInEachSession() {
        for (int session = 0; session < 2; ++session) {
            SCOPED_TRACE(session);
            window->forget();
            ASSERT_TRUE(postTyped(poster, keyA, shift));
            ASSERT_TRUE(postTyped(poster, keyB, control));
            timers.runPending(); // opens the session and posts what waited for it
            EXPECT_TRUE(window->waitFor("KeyRelease b state=0x4"))
                << ::testing::PrintToString(window->lines());
            // The modifiers' own presses and releases come and go around each key.
            Lines keys;
            for (const auto& line : window->lines()) {
                if (line.starts_with("Key") && line.find("Shift_L") == std::string::npos &&
                    line.find("Control_L") == std::string::npos) {
                    keys.push_back(line);
                }
            }
            EXPECT_EQ(keys, (Lines{"KeyPress a state=0x1", "KeyRelease a state=0x1", "KeyPress b state=0x4",
                                   "KeyRelease b state=0x4"}));
            // The session closes once idle; the next post opens another.
            timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds);
        }
        EXPECT_TRUE(logMessages(log).empty());
    }

    static inline std::unique_ptr<HeadlessGnomeShell> shell;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    std::optional<SdBus> fernwright;
    std::optional<WaylandInputLogWindow> window;
    // A headless shell has no keyboard of its own until a test attaches one.
    MutterRemoteDesktop::Keyboards keyboards = MutterRemoteDesktop::Keyboards::none;
    ManualClock clock;
    ManualTimerLoop timers{clock};
    RemoteDesktopOutput output{
        {.log = log,
         .open = [this]() -> tl::expected<std::unique_ptr<RemoteDesktopSession>, std::string> {
             return MutterRemoteDesktop::open(shell->sessionBus(), keyboards);
         },
         .timers = timers,
         .warp = [this](Point to) { return warp(to); }}};
    const testing::PosterKeys keys{{{'a', KEY_A}, {'b', KEY_B}, {0xffe2, KEY_RIGHTSHIFT}}};
    std::set<std::uint16_t> heldElsewhere; // the person's keys, as the program's input tap reads them
    EvdevEventPoster poster{{.log = log,
                             .output = output,
                             .keyOfKeysym = keys.ofKeysym(),
                             .keyOfKeyCode = keys.ofKeyCode(),
                             .heldElsewhere = [this] { return heldElsewhere; }}};
};

using MutterRemoteDesktopTest = RemoteDesktopPosting<false>;
using MutterRemoteDesktopXwaylandTest = RemoteDesktopPosting<true>;

TEST_F(MutterRemoteDesktopTest, TheFirstKeysOfEachSessionArriveWithTheirModifiers) {
    expectOnlyThePostedKeysInEachSession();
}

// An X11 client reads every key press, even of a key that types nothing on any layout: on a desktop with a
// keyboard, a session posts no key of its own.
TEST_F(MutterRemoteDesktopXwaylandTest, WithAKeyboardAttachedTheWindowGetsThePostedKeysAndNoOther) {
    // The person's keyboard, standing by in a session of its own once the window has taken it up.
    auto keyboard = MutterRemoteDesktop::open(shell->sessionBus(), MutterRemoteDesktop::Keyboards::none);
    ASSERT_TRUE(keyboard) << keyboard.error();
    ASSERT_TRUE((*keyboard)->key(KEY_A, true) && (*keyboard)->key(KEY_A, false));
    ASSERT_TRUE(window->waitFor("KeyRelease a state=0x0")) << ::testing::PrintToString(window->lines());
    keyboards = MutterRemoteDesktop::Keyboards::attached;
    expectOnlyThePostedKeysInEachSession();
}

// The person holds Shift from the trigger as the action posts Shift+A, and may let go of it while the
// remote desktop opens. The posted A keeps its Shift either way, and a Shift the person still holds stays
// held after the posted chord is let go.
TEST_F(MutterRemoteDesktopTest, APostedChordKeepsItsModifierWhateverThePersonDoesWithTheirs) {
    auto person = MutterRemoteDesktop::open(shell->sessionBus(), MutterRemoteDesktop::Keyboards::none);
    ASSERT_TRUE(person) << person.error();
    keyboards = MutterRemoteDesktop::Keyboards::attached;
    const auto personsShift = [&](bool down) {
        heldElsewhere = down ? std::set<std::uint16_t>{KEY_LEFTSHIFT} : std::set<std::uint16_t>{};
        return (*person)->key(KEY_LEFTSHIFT, down);
    };
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go while the session opens" : "still held");
        window->forget();
        ASSERT_TRUE(personsShift(true));
        ASSERT_TRUE(postTyped(poster, keyA, shift));
        if (letGo) {
            ASSERT_TRUE(personsShift(false));
        }
        timers.runPending(); // opens the session and posts what waited for it
        EXPECT_TRUE(window->waitFor("KeyRelease a state=0x1")) << ::testing::PrintToString(window->lines());
        EXPECT_EQ(std::ranges::count(window->lines(), std::string("KeyPress a state=0x0")), 0);
        if (!letGo) {
            ASSERT_TRUE((*person)->key(KEY_B, true) && (*person)->key(KEY_B, false));
            EXPECT_TRUE(window->waitFor("KeyRelease b state=0x1"))
                << ::testing::PrintToString(window->lines());
            ASSERT_TRUE(personsShift(false));
        }
        timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds);
    }
    EXPECT_TRUE(logMessages(log).empty());
}

// GNOME shows that the screen is shared while a remote-desktop session stands: only while posting.
TEST_F(MutterRemoteDesktopTest, TheScreenSharingIndicatorShowsOnlyWhileASessionIsOpen) {
    // GNOME hides the indicator a moment after a session (of a test before) ends.
    ASSERT_TRUE(eventually([&] { return screenSharingShown() == false; }, std::chrono::seconds(20)));
    ASSERT_TRUE(postTyped(poster, keyA));
    timers.runPending();
    EXPECT_TRUE(eventually([&] { return screenSharingShown() == true; }));
    timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds);
    EXPECT_TRUE(eventually([&] { return screenSharingShown() == false; }, std::chrono::seconds(20)));
}

// A person's desktop has a pointer of its own, which a window takes up as it starts. The headless shell has
// none until a session brings one, and a window takes up a pointer only a moment after it came, missing the
// clicks before: a session of its own stands for the person's mouse, clicking low in the window until the
// window has it.
TEST_F(MutterRemoteDesktopTest, AClickLandsWhereItIsAimed) {
    const auto frame = activeFrame();
    ASSERT_TRUE(frame);
    // A loaded shell may take longer over a new session than the bus waits for its answer.
    std::unique_ptr<MutterRemoteDesktop> mouse;
    std::string refused;
    ASSERT_TRUE(eventually(
        [&] {
            auto opened =
                MutterRemoteDesktop::open(shell->sessionBus(), MutterRemoteDesktop::Keyboards::none);
            mouse = opened ? std::move(*opened) : nullptr;
            refused = opened ? "" : opened.error();
            return mouse != nullptr;
        },
        startupPatience))
        << refused;
    ASSERT_TRUE(warp({frame->minX() + frame->width() / 4, frame->minY() + frame->height() * 3 / 4}));
    ASSERT_TRUE(eventually(
        [&] {
            return mouse->button(BTN_LEFT, true) && mouse->button(BTN_LEFT, false) &&
                   window->waitFor("ButtonRelease 1", std::chrono::milliseconds(500));
        },
        startupPatience))
        << "the window never took up the person's mouse";
    window->forget();
    const Point middle{frame->midX(), frame->midY()};
    ASSERT_TRUE(poster.post({MouseButtonEvent{.button = 1, .down = true, .location = middle}}));
    ASSERT_TRUE(poster.post({MouseButtonEvent{.button = 1, .down = false, .location = middle}}));
    timers.runPending();
    EXPECT_TRUE(window->waitFor("ButtonRelease 3")) << ::testing::PrintToString(window->lines());
    EXPECT_TRUE(window->waitFor("ButtonPress 3"));
}

} // namespace
} // namespace fw
