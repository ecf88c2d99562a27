#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/x11/X11Windows.h"
#include "support/DockWindow.h"
#include "support/EdidBytes.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

// i3 lays out every window it has not made floating and answers each move or resize of one with the frame
// it already has; dialogs it floats, and those move as asked.
class LinuxAccessibilityUnderI3Test : public XServerSuite<LinuxAccessibilityUnderI3Test> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 800, true}}, .windowManager = WindowManager::i3};
    }

protected:
    void SetUpWithServer() override {
        displays.emplace(log, server->display());
        accessibility.emplace(log, server->display(), mainQueue, *displays);
    }

    // The window made to spec, focused, as its application's focused window.
    AXElement show(const TestWindowSpec& spec) {
        window.emplace(server->display(), spec);
        EXPECT_EQ(window->failure(), "");
        X11Windows windows(*connection);
        EXPECT_TRUE(windows.activate(window->id()));
        const auto focused =
            accessibility->attribute(accessibility->applicationElement(spec.pid), ax::focusedWindow);
        EXPECT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
        return focused ? std::get<AXElement>(*focused) : AXElement{};
    }

    std::optional<Rect> frame(const AXElement& element) {
        mainQueue.drain(); // read afresh, as at a person's next press
        const auto position = accessibility->attribute(element, ax::position);
        const auto size = accessibility->attribute(element, ax::size);
        if (!position || !size) {
            return std::nullopt;
        }
        return Rect(std::get<Point>(*position), std::get<Size>(*size));
    }

    // As the window actions write a frame: size, position, size; what each write answered.
    std::vector<AXError> setFrame(const AXElement& element, const Rect& to) {
        return {accessibility->setAttribute(element, ax::size, to.size),
                accessibility->setAttribute(element, ax::position, to.origin),
                accessibility->setAttribute(element, ax::size, to.size)};
    }

    std::size_t linesAbout(std::string_view text) {
        const auto lines = log.snapshot();
        return std::ranges::count_if(
            lines, [text](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::size_t linesAboutTiles() { return linesAbout("lays out its tiled windows"); }

    // What i3 draws of the window, title bar and border included: the window directly below the root that
    // holds the client.
    std::optional<Rect> drawnFrame() {
        xcb_connection_t* c = connection->get();
        xcb_window_t frame = window->id();
        for (;;) {
            const XcbReply<xcb_query_tree_reply_t> tree{
                xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr)};
            if (!tree) {
                return std::nullopt;
            }
            if (tree->parent == connection->root()) {
                break;
            }
            frame = tree->parent;
        }
        const XcbReply<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr)};
        if (!geometry) {
            return std::nullopt;
        }
        const int border = 2 * geometry->border_width;
        return Rect(geometry->x, geometry->y, geometry->width + border, geometry->height + border);
    }

    static constexpr ProcessId pid = 4400;
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    ManualExecutor mainQueue;
    std::optional<TestWindow> window;
    std::optional<LinuxDisplays> displays;
    std::optional<LinuxAccessibility> accessibility;
};

TEST_F(LinuxAccessibilityUnderI3Test, ATiledWindowRefusesEveryWriteAndTheLogSaysWhyOnce) {
    const AXElement tiled = show({.pid = pid});
    const auto before = frame(tiled);
    ASSERT_TRUE(before);
    const auto refused = std::vector(3, AXError::cannotComplete);

    EXPECT_EQ(setFrame(tiled, {100, 120, 500, 360}), refused);
    EXPECT_EQ(setFrame(tiled, {0, 0, 640, 400}), refused) << "refused again on the next press";
    EXPECT_EQ(frame(tiled), before);
    EXPECT_EQ(linesAboutTiles(), 1u);
    // Full screen is i3's own for tiled windows too.
    EXPECT_EQ(accessibility->setAttribute(tiled, ax::fullScreen, true), AXError::success);
    EXPECT_EQ(accessibility->setAttribute(tiled, ax::fullScreen, false), AXError::success);
}

// i3 announces no frame extents: the frame read and written is the one it draws, title bar and border
// included, so a window sent to fill the screen keeps its title bar on it, and a window sent back to the
// frame it had lands there to the pixel; also with an X border of the client's own inside i3's.
TEST_F(LinuxAccessibilityUnderI3Test, AFloatingWindowsDrawnFrameTakesTheFrameWrittenAndComesBack) {
    for (const int border : {0, 1, 2}) {
        SCOPED_TRACE(border);
        const AXElement floating =
            show({.pid = pid, .border = border, .windowType = "_NET_WM_WINDOW_TYPE_DIALOG"});
        const auto before = frame(floating);
        ASSERT_TRUE(before);
        EXPECT_EQ(before, drawnFrame());
        ASSERT_GT(drawnFrame()->height(), 300 + 2 * border) << "no title bar drawn";

        for (const Rect& target : {Rect(0, 0, 1280, 800), Rect(100, 120, 500, 360), *before}) {
            SCOPED_TRACE(testing::PrintToString(target));
            EXPECT_EQ(setFrame(floating, target), std::vector(3, AXError::success));
            EXPECT_TRUE(eventually([&] { return frame(floating) == target && drawnFrame() == target; }, 5s))
                << testing::PrintToString(drawnFrame());
        }
    }
    EXPECT_EQ(linesAboutTiles(), 0u);
}

// i3 keeps every window in view: a minimise fails at once, tiled or floating, and the log says why once.
TEST_F(LinuxAccessibilityUnderI3Test, MinimizeFailsAndTheLogSaysWhyOnce) {
    for (const std::string& type : {std::string{}, std::string("_NET_WM_WINDOW_TYPE_DIALOG")}) {
        SCOPED_TRACE(type);
        const AXElement shown = show({.pid = pid, .windowType = type});
        EXPECT_EQ(accessibility->setAttribute(shown, ax::minimized, true), AXError::cannotComplete);
        EXPECT_EQ(accessibility->attribute(shown, ax::minimized), AXResult<AXValue>(false));
    }
    EXPECT_EQ(linesAbout("minimises no window"), 1u);
}

// i3 keeps its bar off its client list, in a frame of its own: the strut of such a dock still reserves its
// edge, also for a dock that comes after the displays were first read.
class LinuxDisplaysUnderI3Test : public XServerSuite<LinuxDisplaysUnderI3Test> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 800, true}}, .windowManager = WindowManager::i3};
    }
};

TEST_F(LinuxDisplaysUnderI3Test, ADockKeptOffTheClientListReservesItsEdge) {
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    LinuxDisplays displays(log, server->display());
    ASSERT_EQ(displays.screens().size(), 1u);
    EXPECT_EQ(displays.screens().front().usableFrame, Rect(0, 0, 1280, 800));

    const xcb_window_t bar =
        mapDock(*connection, {0, 776, 1280, 24}, {0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1279});
    ASSERT_NE(bar, XCB_NONE);
    const auto clients = propertyValues32(
        readProperty(connection->get(), connection->root(), (*connection)[Atom::netClientList]).get(),
        XCB_ATOM_WINDOW);
    ASSERT_TRUE(!clients || std::ranges::find(*clients, bar) == clients->end()) << "i3 listed its dock";
    // Usable frames count y upwards from the bottom of the primary monitor.
    EXPECT_TRUE(eventually([&] { return displays.screens().front().usableFrame == Rect(0, 24, 1280, 776); }));

    xcb_destroy_window(connection->get(), bar);
    xcb_flush(connection->get());
    EXPECT_TRUE(eventually([&] { return displays.screens().front().usableFrame == Rect(0, 0, 1280, 800); }));
}

// Menus, tooltips and popups come and go all the time and never hold a strut: they leave the struts as last
// read, while a dock that comes, in a frame i3 makes override-redirect like a menu, is still seen at once.
// The menu here holds a strut, which no real one does, so that a read of the struts would show it.
TEST_F(LinuxDisplaysUnderI3Test, MenusThatComeAndGoLeaveTheStrutsAsReadAndADockIsStillSeen) {
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    LinuxDisplays displays(log, server->display());
    ASSERT_EQ(displays.activeDisplays().size(), 1u);
    const DisplayId display = displays.activeDisplays().front();
    const auto usable = [&] { return displays.screens().front().usableFrame; };
    ASSERT_EQ(usable(), Rect(0, 0, 1280, 800));

    xcb_connection_t* c = connection->get();
    const auto menuAt = [&](const Rect& frame) {
        const xcb_window_t menu = xcb_generate_id(c);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, menu, connection->root(),
                          static_cast<std::int16_t>(frame.minX()), static_cast<std::int16_t>(frame.minY()),
                          static_cast<std::uint16_t>(frame.width()),
                          static_cast<std::uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        return menu;
    };
    const xcb_window_t menu = menuAt({0, 0, 100, 800});
    setStrut(*connection, menu, {100, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0});
    xcb_map_window(c, menu);
    const xcb_window_t tooltip = menuAt({200, 200, 80, 20});
    xcb_map_window(c, tooltip);
    xcb_unmap_window(c, tooltip);
    xcb_flush(c);
    // The server tells of the new EDID after the maps: once it is seen, so were they.
    ASSERT_TRUE(server->setOutputEdid(edidBytes("GSM", 0x5B7F, 42)));
    EXPECT_TRUE(eventually([&] {
        return displays.hardware(display) == DisplayHardware{0x1E6D, 0x5B7F, 42};
    }));
    EXPECT_EQ(usable(), Rect(0, 0, 1280, 800)) << "a menu that came or went made the struts be read again";

    const xcb_window_t bar =
        mapDock(*connection, {0, 776, 1280, 24}, {0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1279});
    ASSERT_NE(bar, XCB_NONE);
    EXPECT_TRUE(eventually([&] { return usable() == Rect(100, 24, 1180, 776); }))
        << "the dock was not seen, or the struts not read again with it";
    // Read with the dock, the menu's strut counts, and goes with it.
    xcb_unmap_window(c, menu);
    xcb_flush(c);
    EXPECT_TRUE(eventually([&] { return usable() == Rect(0, 24, 1280, 776); }));

    for (const xcb_window_t window : {bar, menu, tooltip}) {
        xcb_destroy_window(c, window);
    }
    xcb_flush(c);
    EXPECT_TRUE(eventually([&] { return usable() == Rect(0, 0, 1280, 800); }));
    EXPECT_TRUE(server->setOutputEdid({}));
}

} // namespace
} // namespace fw
