// The window actions on a real X server under a window manager: the Linux displays and windows behind the
// platform seam.

#include "actions/LinuxActionsHarness.h"
#include "actions/RectText.h"
#include "platform/linux/x11/X11Windows.h"
#include "support/DockWindow.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Within a pixel each way: the window manager rounds a carried frame.
bool near(const Rect& a, const Rect& b) {
    return std::abs(a.minX() - b.minX()) <= 1 && std::abs(a.minY() - b.minY()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

// Two monitors of different sizes side by side: the primary (X 0,0, 1920×1080) and a smaller one to its
// right (X 1920,0, 1366×768) with a 26-pixel panel along its bottom, which is not the screen's bottom.
class LinuxWindowMovesTest : public XServerSuite<LinuxWindowMovesTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1920, 1080, true}, {1920, 0, 1366, 768}},
                .windowManager = WindowManager::openbox};
    }

protected:
    void SetUpWithServer() override {
        ASSERT_NE(
            mapDock(*connection, {1920, 742, 1366, 26}, {0, 0, 0, 1080 - 742, 0, 0, 0, 0, 0, 0, 1920, 3285}),
            XCB_NONE);
        harness.emplace(server->display());
        ASSERT_TRUE(eventually([&] { return usableBottomOfTheSmallerMonitor() == 742; }))
            << "the displays never saw the panel";
    }

    double usableBottomOfTheSmallerMonitor() {
        for (const ScreenInfo& screen : harness->platform.displays().screens()) {
            if (screen.frame.width() == 1366) {
                // Screen coordinates grow upward from the primary's bottom edge.
                return 1080 - screen.usableFrame.minY();
            }
        }
        return 0;
    }

    // The window as the server has it, read on a connection of the test's own.
    bool showsAt(xcb_window_t window, bool fullScreen, const Rect& frame) {
        X11Windows onServer(*connection);
        return onServer.fullScreen(window) == fullScreen && onServer.frame(window) == frame;
    }

    // As a pager would, or the application itself.
    void makeFullScreenAsAnotherProgram(xcb_window_t window) {
        changeStateAsAnotherProgram(window, true, {Atom::netWmStateFullscreen});
    }
    // Both ways at once, as the maximise button of the window's title does.
    void setMaximizedAsAnotherProgram(xcb_window_t window, bool on) {
        changeStateAsAnotherProgram(window, on,
                                    {Atom::netWmStateMaximizedVert, Atom::netWmStateMaximizedHorz});
    }
    void changeStateAsAnotherProgram(xcb_window_t window, bool add, std::initializer_list<Atom> states) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = (*connection)[Atom::netWmState];
        request.data.data32[0] = add ? 1 : 0;
        std::ranges::transform(states, request.data.data32 + 1,
                               [&](Atom state) { return (*connection)[state]; });
        request.data.data32[3] = 2; // from a pager
        xcb_send_event(connection->get(), 0, connection->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        connection->flush();
    }

    // Maximised both ways, as its title's button leaves it, at that frame.
    bool maximizedAt(xcb_window_t window, const Rect& frame) {
        return X11Windows(*connection).frame(window) == frame && maximizedStates(window) == 2;
    }
    int maximizedStates(xcb_window_t window) {
        xcb_connection_t* c = connection->get();
        const XcbReply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, (*connection)[Atom::netWmState], XCB_ATOM_ATOM, 0, 64),
            nullptr)};
        const auto states =
            propertyValues32(reply.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
        return static_cast<int>(std::ranges::count(states, (*connection)[Atom::netWmStateMaximizedVert]) +
                                std::ranges::count(states, (*connection)[Atom::netWmStateMaximizedHorz]));
    }

    // What the server has, for a failure's message.
    std::string shown(xcb_window_t window) {
        X11Windows onServer(*connection);
        const auto frame = onServer.frame(window);
        const auto active = onServer.activeWindow();
        return fmt::format("full screen {}, maximised {} ways, frame {}, active {}",
                           onServer.fullScreen(window) == true, maximizedStates(window),
                           frame ? rectText(*frame) : "none", active == window);
    }

    std::optional<LinuxActionsHarness> harness;
};

// Moved to the other monitor, a full-screen window fills that monitor, panel and all, still full screen;
// an action that gives it a frame of its own monitor (a maximise to the area the panel leaves) takes it
// out of full screen.
TEST_F(LinuxWindowMovesTest, AFullScreenWindowStaysFullScreenOnTheMonitorItIsMovedTo) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ASSERT_TRUE(eventually([&] { return X11Windows(*connection).activeWindow() == window.id(); }));
    makeFullScreenAsAnotherProgram(window.id());
    ASSERT_TRUE(eventually([&] {
        return showsAt(window.id(), true, {0, 0, 1920, 1080});
    })) << shown(window.id());

    struct Step {
        const char* what;
        ActionSpec action;
        bool fullScreen;
        Rect frame;
    };
    const Step steps[] = {
        {"to the smaller monitor", {MoveToDisplayAction{}}, true, {1920, 0, 1366, 768}},
        {"back to the primary", {MoveToDisplayAction{.previous = true}}, true, {0, 0, 1920, 1080}},
        {"to the smaller monitor again", {MoveToDisplayAction{}}, true, {1920, 0, 1366, 768}},
        {"maximised where it is", {MaximizeWindowAction{}}, false, {1920, 0, 1366, 742}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        harness->run(step.action);
        EXPECT_TRUE(eventually([&] { return showsAt(window.id(), step.fullScreen, step.frame); }))
            << shown(window.id());
    }
}

// The window manager gives a window that leaves full screen the frame it had before: carried to the other
// monitor full screen, the window leaves full screen there, where it was carried, at the place and size it
// had on the primary relative to the usable area.
TEST_F(LinuxWindowMovesTest, AFullScreenWindowCarriedToAnotherMonitorLeavesFullScreenThere) {
    TestWindow window(server->display(), {.x = 192, .y = 108, .width = 384, .height = 216});
    ASSERT_EQ(window.failure(), "");
    ASSERT_TRUE(eventually([&] { return X11Windows(*connection).activeWindow() == window.id(); }));
    const auto windowed = X11Windows(*connection).frame(window.id());
    ASSERT_TRUE(windowed);
    makeFullScreenAsAnotherProgram(window.id());
    ASSERT_TRUE(eventually([&] {
        return showsAt(window.id(), true, {0, 0, 1920, 1080});
    })) << shown(window.id());

    harness->run({MoveToDisplayAction{}});
    ASSERT_TRUE(eventually([&] {
        return showsAt(window.id(), true, {1920, 0, 1366, 768});
    })) << shown(window.id());
    harness->run({ToggleFullscreenAction{}});

    const Rect carried = carriedOnto(*windowed, {0, 0, 1920, 1080}, {1920, 0, 1366, 742});
    EXPECT_TRUE(eventually([&] {
        X11Windows onServer(*connection);
        const auto frame = onServer.frame(window.id());
        return onServer.fullScreen(window.id()) == false && frame && near(*frame, carried);
    })) << shown(window.id())
        << ", expected near " << rectText(carried);
}

// Maximised through its title's button, a window moved to the other monitor fills that monitor's usable area
// still maximised, so the button then gives it back a frame there: the one it had on the primary, carried
// relative to the usable areas.
TEST_F(LinuxWindowMovesTest, AMaximisedWindowStaysMaximisedOnTheMonitorItIsMovedTo) {
    TestWindow window(server->display(), {.x = 192, .y = 108, .width = 384, .height = 216});
    ASSERT_EQ(window.failure(), "");
    ASSERT_TRUE(eventually([&] { return X11Windows(*connection).activeWindow() == window.id(); }));
    const auto windowed = X11Windows(*connection).frame(window.id());
    ASSERT_TRUE(windowed);
    setMaximizedAsAnotherProgram(window.id(), true);
    ASSERT_TRUE(eventually([&] {
        return maximizedAt(window.id(), {0, 0, 1920, 1080});
    })) << shown(window.id());

    struct Step {
        const char* what;
        ActionSpec action;
        Rect frame;
    };
    const Step steps[] = {
        {"to the smaller monitor", {MoveToDisplayAction{}}, {1920, 0, 1366, 742}},
        {"back to the primary", {MoveToDisplayAction{.previous = true}}, {0, 0, 1920, 1080}},
        {"to the smaller monitor again", {MoveToDisplayAction{}}, {1920, 0, 1366, 742}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        harness->run(step.action);
        EXPECT_TRUE(eventually([&] { return maximizedAt(window.id(), step.frame); })) << shown(window.id());
    }

    setMaximizedAsAnotherProgram(window.id(), false);
    const Rect carried = carriedOnto(*windowed, {0, 0, 1920, 1080}, {1920, 0, 1366, 742});
    EXPECT_TRUE(eventually([&] {
        const auto frame = X11Windows(*connection).frame(window.id());
        return maximizedStates(window.id()) == 0 && frame && near(*frame, carried);
    })) << shown(window.id())
        << ", expected near " << rectText(carried);
}

} // namespace
} // namespace fw
