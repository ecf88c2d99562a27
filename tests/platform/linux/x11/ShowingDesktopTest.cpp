#include "platform/linux/x11/ShowingDesktop.h"

#include "platform/linux/x11/X11Windows.h"
#include "platform/linux/x11/Xcb.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>
#include <optional>

namespace fw {
namespace {

template <WindowManager manager> struct Managed { static constexpr WindowManager windowManager = manager; };

template <class Manager> class ShowingDesktopTest : public XServerSuite<ShowingDesktopTest<Manager>> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024, true}}, .windowManager = Manager::windowManager};
    }

protected:
    using Suite = XServerSuite<ShowingDesktopTest<Manager>>;

    XcbConnection& conn() const { return *this->connection; }
    // The root window's _NET_SHOWING_DESKTOP, 0 when the window manager has not set it.
    std::uint32_t showing() const {
        const auto reply =
            readProperty(conn().get(), conn().root(), conn()[Atom::netShowingDesktop], XCB_ATOM_CARDINAL);
        return cardinal(reply.get()).value_or(0);
    }
    std::optional<xcb_window_t> active() const {
        const auto reply =
            readProperty(conn().get(), conn().root(), conn()[Atom::netActiveWindow], XCB_ATOM_WINDOW);
        return windowProperty(reply.get());
    }
    // Puts the desktop on show and away again, each time once the window manager has carried out the last.
    void showAndPutAway(ShowingDesktop& desktop) const {
        ASSERT_TRUE(desktop.toggle());
        ASSERT_TRUE(eventually([&] { return showing() == 1; }));
        ASSERT_TRUE(desktop.toggle());
        ASSERT_TRUE(eventually([&] { return showing() == 0; }));
    }
};

using Managers = testing::Types<Managed<WindowManager::openbox>, Managed<WindowManager::marco>>;
TYPED_TEST_SUITE(ShowingDesktopTest, Managers);

TYPED_TEST(ShowingDesktopTest, EachToggleTurnsTheWindowManagersModeOverOnTheRootWindow) {
    const TestWindow window(this->server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ASSERT_EQ(this->showing(), 0u);
    ShowingDesktop desktop(this->server->display());
    this->showAndPutAway(desktop);
}

// marco, as the windows come back, focuses the one that had the focus before the last: the one that had it
// when the desktop went on show has it again.
TYPED_TEST(ShowingDesktopTest, TheWindowThatHadTheFocusHasItAgainOnceTheWindowsComeBack) {
    const TestWindow earlier(this->server->display(), {.x = 50, .title = "Earlier"});
    const TestWindow last(this->server->display(), {.x = 600, .title = "Last"});
    ASSERT_EQ(earlier.failure(), "");
    ASSERT_EQ(last.failure(), "");
    X11Windows windows(this->conn());
    ASSERT_TRUE(windows.activate(earlier.id()));
    ASSERT_TRUE(windows.activate(last.id()));

    ShowingDesktop desktop(this->server->display());
    this->showAndPutAway(desktop);
    EXPECT_TRUE(eventually([&] { return this->active() == last.id(); }));
    // Each time, the window focused as the desktop went on show.
    ASSERT_TRUE(windows.activate(earlier.id()));
    this->showAndPutAway(desktop);
    EXPECT_TRUE(eventually([&] { return this->active() == earlier.id(); }));
}

TEST(ShowingDesktopWithoutWindowManagerTest, TheFailureSaysWhatIsMissing) {
    EXPECT_EQ(ShowingDesktop(tl::unexpected(std::string("the session is Wayland"))).toggle(),
              tl::unexpected(std::string("not available without an X11 desktop (the session is Wayland)")));
    EXPECT_FALSE(ShowingDesktop(std::string(":4077")).toggle());

    auto server = PrivateXServer::startIfInstalled({});
    if (!server) {
        GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
    }
    ASSERT_EQ(server->failure(), "");
    EXPECT_EQ(ShowingDesktop(server->display()).toggle(),
              tl::unexpected(std::string("the window manager does not offer it")));
}

} // namespace
} // namespace fw
