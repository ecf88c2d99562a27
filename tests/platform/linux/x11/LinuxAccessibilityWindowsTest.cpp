#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/x11/X11Windows.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

// Two monitors, the primary one on the right: global coordinates start at its top-left corner, so the
// left monitor lies at negative x.
const XMonitor left{0, 0, 1280, 1024};
const XMonitor primary{1280, 0, 1920, 1200, true};
const Rect primaryBounds{0, 0, 1920, 1200};

// A frame as its edges, which a failure prints readably: left, top, right, bottom.
std::vector<double> corners(const Rect& frame) {
    return {frame.minX(), frame.minY(), frame.maxX(), frame.maxY()};
}

template <WindowManager manager> struct Managed { static constexpr WindowManager windowManager = manager; };

// The window side of the accessibility seam, under each window manager the program is tried with.
template <class Manager>
class LinuxAccessibilityWindowsTest : public XServerSuite<LinuxAccessibilityWindowsTest<Manager>> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {left, primary}, .windowManager = Manager::windowManager};
    }

protected:
    using Suite = XServerSuite<LinuxAccessibilityWindowsTest<Manager>>;

    void SetUp() override {
        Suite::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        displays.emplace(log, Suite::server->display());
        accessibility.emplace(log, Suite::server->display(), mainQueue, *displays);
        show({.pid = pid});
    }

    // Replaces the test's window with one made to spec, focused, and finds it as the application's
    // focused window.
    void show(const TestWindowSpec& spec) {
        window.reset();
        window.emplace(Suite::server->display(), spec);
        ASSERT_EQ(window->failure(), "");
        X11Windows windows(*this->connection);
        ASSERT_TRUE(windows.activate(window->id()));
        const auto focused = ax().attribute(ax().applicationElement(spec.pid), ax::focusedWindow);
        ASSERT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
        element = std::get<AXElement>(*focused);
    }

    // The client area's size as the server has it.
    Size clientSize() {
        xcb_connection_t* c = this->connection->get();
        XcbReply<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window->id()), nullptr)};
        return geometry ? Size{double(geometry->width), double(geometry->height)} : Size{};
    }

    // The window manager's decorations around the window: left, right, top, bottom.
    std::vector<std::uint32_t> decorations() {
        const auto reply = readProperty(this->connection->get(), window->id(),
                                        (*this->connection)[Atom::netFrameExtents], XCB_ATOM_CARDINAL);
        return propertyValues32(reply.get(), XCB_ATOM_CARDINAL).value_or(std::vector<std::uint32_t>(4));
    }

    LinuxAccessibility& ax() { return *accessibility; }

    std::optional<Rect> frame() {
        const auto position = ax().attribute(element, ax::position);
        const auto size = ax().attribute(element, ax::size);
        if (!position || !size) {
            return std::nullopt;
        }
        return Rect(std::get<Point>(*position), std::get<Size>(*size));
    }

    // Whether the frame reads back as `to` within a while: a busy window manager is late. Each read comes
    // on a new turn of the main queue, as at a person's next press, since within one turn a read serves
    // the next.
    bool readsBack(const Rect& to) {
        return eventually(
            [&] {
                mainQueue.drain();
                return frame() == to;
            },
            5s);
    }

    // As the window actions write a frame: size, position, size.
    void setFrame(const Rect& to) {
        EXPECT_EQ(ax().setAttribute(element, ax::size, to.size), AXError::success);
        EXPECT_EQ(ax().setAttribute(element, ax::position, to.origin), AXError::success);
        EXPECT_EQ(ax().setAttribute(element, ax::size, to.size), AXError::success);
    }

    static constexpr ProcessId pid = 4300;
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::optional<TestWindow> window;
    ManualExecutor mainQueue;
    std::optional<LinuxDisplays> displays;
    std::optional<LinuxAccessibility> accessibility;
    AXElement element;
};

using Managers = testing::Types<Managed<WindowManager::openbox>, Managed<WindowManager::metacity>>;
TYPED_TEST_SUITE(LinuxAccessibilityWindowsTest, Managers);

TYPED_TEST(LinuxAccessibilityWindowsTest, EveryFrameWrittenIsReadBackExactly) {
    const Rect frames[] = {
        {0, 0, 960, 1200},      // the left half of the primary monitor
        {960, 600, 960, 600},   // its bottom-right quarter
        {640, 0, 640, 1200},    // its middle third
        {-1280, 0, 1280, 1024}, // all of the other monitor
        {-900, 300, 517, 333},  // odd sizes, on the other monitor
        {1500, 800, 300, 200},  // back, small
    };
    for (const Rect& target : frames) {
        SCOPED_TRACE(testing::PrintToString(
            std::vector{target.minX(), target.minY(), target.width(), target.height()}));
        this->setFrame(target);
        EXPECT_TRUE(this->readsBack(target));
    }
    EXPECT_EQ(this->ax().attribute(this->element, ax::title), AXResult<AXValue>(std::string("Test window")));
}

TYPED_TEST(LinuxAccessibilityWindowsTest, AClientDrawnShadowIsLeftOutOfTheFrame) {
    this->show({.pid = this->pid, .shadow = {10, 14, 6, 20}});
    const Rect target{200, 100, 700, 500};
    this->setFrame(target);
    EXPECT_TRUE(this->readsBack(target));
    // The client area is the frame without the decorations, with the shadow around it.
    const auto decor = this->decorations();
    EXPECT_EQ(this->clientSize(), (Size{700.0 - decor[0] - decor[1] + 24, 500.0 - decor[2] - decor[3] + 26}));
}

TYPED_TEST(LinuxAccessibilityWindowsTest, AWindowThatKeepsToItsSizeStepsIsReadBackAsItIs) {
    this->show({.width = 400, .height = 300, .pid = this->pid, .widthIncrement = 7, .heightIncrement = 13});
    this->setFrame({100, 100, 800, 600});
    // A busy window manager is late: the window is read afresh once it has taken its new size.
    EXPECT_TRUE(eventually([&] {
        this->mainQueue.drain();
        return this->clientSize() != Size{400, 300};
    }));
    this->mainQueue.drain();
    const auto frame = this->frame();
    ASSERT_TRUE(frame);
    const auto decor = this->decorations();
    const Size client = this->clientSize();
    EXPECT_EQ(frame->size, (Size{client.width + decor[0] + decor[1], client.height + decor[2] + decor[3]}));
    EXPECT_NE(frame->size, (Size{800, 600}));
    EXPECT_EQ(frame->origin, (Point{100, 100}));
}

// A move to the next display keeps a window's size relative to the monitor: carried onto the larger monitor
// and back, again and again, a terminal comes back each time at the size it left with, rather than a
// character cell smaller on every trip.
TYPED_TEST(LinuxAccessibilityWindowsTest, ATerminalCarriedBetweenMonitorsAndBackKeepsItsSize) {
    this->show({.width = 400, .height = 300, .pid = this->pid, .widthIncrement = 7, .heightIncrement = 13});
    const Rect leftBounds{-1280, 0, 1280, 1024};
    // Where a terminal opened at 80 × 24 cells lands once the window manager has fitted it.
    this->setFrame({-1180, 100, 484, 316});
    this->mainQueue.drain();
    const auto carry = [&](const Rect& from, const Rect& to) {
        const auto now = this->frame();
        EXPECT_TRUE(now);
        const Rect target = carriedOnto(now.value_or(Rect()), from, to);
        this->setFrame(target);
        // The frame the window manager gives it, once it has answered.
        EXPECT_TRUE(eventually(
            [&] {
                this->mainQueue.drain();
                const auto read = this->frame();
                return read && std::abs(read->width() - target.width()) < 7 &&
                       std::abs(read->height() - target.height()) < 13;
            },
            5s));
        return this->frame();
    };
    const auto start = this->frame();
    ASSERT_TRUE(start);
    std::vector<Rect> onLeft{*start}, onPrimary;
    for (int trip = 0; trip < 3; ++trip) {
        onPrimary.push_back(carry(leftBounds, primaryBounds).value_or(Rect()));
        onLeft.push_back(carry(primaryBounds, leftBounds).value_or(Rect()));
    }
    for (const Rect& frame : onLeft) {
        EXPECT_EQ(corners(frame), corners(onLeft.front()));
    }
    for (const Rect& frame : onPrimary) {
        EXPECT_EQ(corners(frame), corners(onPrimary.front()));
    }
}

// A window whose minimum size is larger than the frame written (a dialog laid out for its contents, snapped
// into a half or a quarter) grows from where it was sent only as far as its monitor's edge, then back.
TYPED_TEST(LinuxAccessibilityWindowsTest, AWindowLargerThanTheFrameWrittenStaysOnTheMonitorItWasSentTo) {
    this->show({.width = 900, .height = 700, .pid = this->pid, .minWidth = 900, .minHeight = 700});
    // A frame it fits into first: once it reads back, the decorations around the window are known.
    const Rect leftMonitor{-1280, 0, 1280, 1024};
    this->setFrame(leftMonitor);
    ASSERT_TRUE(this->readsBack(leftMonitor));
    const auto decor = this->decorations();
    const Size taken{900.0 + decor[0] + decor[1], 700.0 + decor[2] + decor[3]};
    struct Case {
        const char* name;
        Rect written;
        Rect kept;
    };
    const Case cases[] = {
        {"right half of the left monitor", {-640, 0, 640, 1024}, {-taken.width, 0, taken.width, 1024}},
        {"bottom-right quarter of the primary",
         {960, 600, 960, 600},
         {960, 1200 - taken.height, 960, taken.height}},
        {"top-left quarter of the left monitor", {-1280, 0, 640, 512}, {{-1280, 0}, taken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->setFrame(c.written);
        this->readsBack(c.kept);
        const auto now = this->frame();
        ASSERT_TRUE(now);
        EXPECT_EQ(corners(*now), corners(c.kept));
    }
}

TYPED_TEST(LinuxAccessibilityWindowsTest, FullScreenCoversTheMonitorAndComesBack) {
    const Rect before{100, 100, 800, 600};
    this->setFrame(before);
    auto& ax = this->ax();
    ASSERT_EQ(ax.attribute(this->element, ax::fullScreen), AXResult<AXValue>(false));

    ASSERT_EQ(ax.setAttribute(this->element, ax::fullScreen, true), AXError::success);
    EXPECT_EQ(ax.attribute(this->element, ax::fullScreen), AXResult<AXValue>(true));
    // Read back once the window manager has resized the window and taken its decorations off (and then put
    // them back), which a busy one gets to late.
    EXPECT_TRUE(this->readsBack(primaryBounds));

    ASSERT_EQ(ax.setAttribute(this->element, ax::fullScreen, false), AXError::success);
    EXPECT_EQ(ax.attribute(this->element, ax::fullScreen), AXResult<AXValue>(false));
    EXPECT_TRUE(this->readsBack(before));
}

TYPED_TEST(LinuxAccessibilityWindowsTest, MinimisingAndRestoring) {
    auto& ax = this->ax();
    ASSERT_EQ(ax.attribute(this->element, ax::minimized), AXResult<AXValue>(false));

    ASSERT_EQ(ax.setAttribute(this->element, ax::minimized, true), AXError::success);
    EXPECT_EQ(ax.attribute(this->element, ax::minimized), AXResult<AXValue>(true));

    ASSERT_EQ(ax.setAttribute(this->element, ax::minimized, false), AXError::success);
    // The window manager maps and activates the restored window in its own time.
    EXPECT_TRUE(
        eventually([&] { return ax.attribute(this->element, ax::minimized) == AXResult<AXValue>(false); }));
    X11Windows windows(*this->connection);
    EXPECT_TRUE(eventually([&] { return windows.activeWindow() == this->window->id(); }));
}

TYPED_TEST(LinuxAccessibilityWindowsTest, AWindowThatWentAnswersAsAnInvalidElement) {
    auto& ax = this->ax();
    this->window->destroy();
    for (const auto name : {ax::position, ax::size, ax::fullScreen, ax::minimized, ax::title}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ax.attribute(this->element, name), tl::unexpected(AXError::invalidUIElement));
    }
    EXPECT_EQ(ax.setAttribute(this->element, ax::size, Size{300, 200}), AXError::invalidUIElement);
    EXPECT_EQ(ax.setAttribute(this->element, ax::position, Point{10, 10}), AXError::invalidUIElement);
    EXPECT_EQ(ax.setAttribute(this->element, ax::minimized, true), AXError::invalidUIElement);
    EXPECT_EQ(ax.attribute(ax.applicationElement(this->pid), ax::focusedWindow),
              tl::unexpected(AXError::noValue));
}

// The desktop's background (a file manager's, which takes the focus when the desktop is clicked) and its
// panels are windows of an application too, but no window a person works in: a window action finds no
// focused window rather than moving the desktop.
TYPED_TEST(LinuxAccessibilityWindowsTest, TheDesktopsOwnWindowsAreNoApplicationsWindow) {
    constexpr ProcessId desktop = 4301;
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK"}) {
        SCOPED_TRACE(type);
        TestWindow part(this->server->display(), {.x = 0, .y = 0, .pid = desktop, .windowType = type});
        ASSERT_EQ(part.failure(), "");
        X11Windows(*this->connection).activate(part.id());
        this->mainQueue.drain();
        EXPECT_EQ(this->ax().attribute(this->ax().applicationElement(desktop), ax::focusedWindow),
                  tl::unexpected(AXError::noValue));
    }
}

TYPED_TEST(LinuxAccessibilityWindowsTest, WhatAWindowDoesNotHaveIsSaidSo) {
    auto& ax = this->ax();
    const AXElement application = ax.applicationElement(this->pid);
    EXPECT_EQ(ax.attribute(application, ax::enhancedUserInterface),
              tl::unexpected(AXError::attributeUnsupported));
    EXPECT_EQ(ax.setAttribute(application, ax::enhancedUserInterface, false), AXError::attributeUnsupported);
    EXPECT_EQ(ax.setAttribute(this->element, ax::size, Point{1, 2}), AXError::illegalArgument);
    EXPECT_EQ(ax.setAttribute(this->element, ax::fullScreen, std::string("yes")), AXError::illegalArgument);
    EXPECT_EQ(ax.performAction(this->element, ax::press), AXError::actionUnsupported);
    EXPECT_EQ(ax.attribute(ax.applicationElement(9999), ax::focusedWindow), tl::unexpected(AXError::noValue));
}

} // namespace
} // namespace fw
