#include "base/ThreadTimerLoop.h"
#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/XInputTap.h"
#include "platform/linux/x11/Xcb.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

using namespace std::chrono_literals;

// MATE's window manager, marco, with its default shortcuts, as a MATE session on X11 runs it.
class MarcoShortcutsTest : public XServerSuite<MarcoShortcutsTest> {
public:
    static XServerOptions serverOptions() {
        return {.windowManager = WindowManager::marco, .width = 1280, .height = 800};
    }

protected:
    void SetUpWithServer() override {
        // The program reads marco's shortcuts as marco has them: both keep the defaults.
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
    }

    std::optional<std::vector<std::uint32_t>> propertyOf(xcb_window_t window, Atom property,
                                                         xcb_atom_t type) const {
        xcb_connection_t* c = connection->get();
        const XcbReply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, (*connection)[property], type, 0, 64), nullptr)};
        return propertyValues32(reply.get(), type);
    }
    bool maximized(xcb_window_t window) const {
        const auto states = propertyOf(window, Atom::netWmState, XCB_ATOM_ATOM);
        return states && std::ranges::count(*states, (*connection)[Atom::netWmStateMaximizedVert]) > 0;
    }
    bool showingDesktop() const {
        const auto showing = propertyOf(connection->root(), Atom::netShowingDesktop, XCB_ATOM_CARDINAL);
        return showing && !showing->empty() && showing->front() == 1;
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    PostedInputLedger ledger;
};

// marco grabs its window shortcuts on the focused window's frame, below the root where the program's grabs
// are, and its others on the root, where the grab made last takes the key: the program's, made after marco
// started. A chord MATE names as its own stays marco's either way, and the binding still fires on what it
// sees.
TEST_F(MarcoShortcutsTest, MarcosShortcutsStayItsOwnWhenABindingWouldSwallowTheirChords) {
    struct Case {
        const char* keys;
        std::int64_t keyCode;
        std::uint64_t flags;
        const char* logged;
        std::function<bool(xcb_window_t)> acted;
    };
    const Case cases[] = {
        {"alt+F10", 109, Keysyms::optionFlag, "MATE's shortcut toggle-maximized (<Alt>F10)",
         [this](xcb_window_t window) { return maximized(window); }},
        {"ctrl+alt+d", 2, Keysyms::controlFlag | Keysyms::optionFlag,
         "MATE's shortcut show-desktop (<Control><Alt>d)", [this](xcb_window_t) { return showingDesktop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TestWindow window(server->display(), {.x = 200, .y = 200, .width = 400, .height = 300});
        ASSERT_EQ(window.failure(), "");
        ASSERT_EQ(server->run({"xdotool", "windowactivate", "--sync", std::to_string(window.id())}), 0);
        ASSERT_FALSE(c.acted(window.id()));

        LinuxInputTap taps(log, server->display(), ledger, std::nullopt, {},
                           desktopKeybindings(KeybindingDesktop::mate));
        std::atomic<int> fired{0};
        ThreadTimerLoop loop{"tap-test"}; // after what the callback uses, so gone before it
        auto tap = taps.create({eventMask({InputEventType::keyDown}), InputTap::Mode::active}, loop,
                               [&](const InputEvent& event) {
                                   const bool chord = event.keyCode == c.keyCode && event.flags == c.flags;
                                   fired += chord ? 1 : 0;
                                   return chord;
                               });
        ASSERT_NE(tap, nullptr);
        tap->setSwallowable({.keys = {{c.keyCode, c.flags}}});
        tap->setEnabled(true);
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*tap).waitUntilInForce(5s));

        ASSERT_EQ(server->run({"xdotool", "key", c.keys}), 0);
        EXPECT_TRUE(eventually([&] { return c.acted(window.id()); }, 5s)) << "marco's shortcut acted";
        EXPECT_TRUE(eventually([&] { return fired == 1; }, 5s)) << "the binding fired on the chord it saw";
        EXPECT_THAT(logMessages(log),
                    ::testing::Contains(::testing::HasSubstr(std::string("the key of ") + c.logged +
                                                             " is seen but never swallowed")));
        if (showingDesktop()) {
            ASSERT_EQ(server->run({"xdotool", "key", c.keys}), 0); // marco's toggle shows the windows again
            EXPECT_TRUE(eventually([&] { return !showingDesktop(); }, 5s));
        }
    }
}

} // namespace
} // namespace fw
