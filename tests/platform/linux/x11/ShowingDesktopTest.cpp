#include "platform/linux/x11/ShowingDesktop.h"

#include "platform/linux/x11/Xcb.h"
#include "support/PrivateXServer.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

// The window manager answers in its own time.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class ShowingDesktopTest : public XServerSuite<ShowingDesktopTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024, true}}, .windowManager = WindowManager::openbox};
    }

protected:
    // The root window's _NET_SHOWING_DESKTOP, 0 when the window manager has not set it.
    std::uint32_t showing() const {
        const auto reply = readProperty(connection->get(), connection->root(),
                                        (*connection)[Atom::netShowingDesktop], XCB_ATOM_CARDINAL);
        return cardinal(reply.get()).value_or(0);
    }
    bool managed(xcb_window_t window) const {
        const auto reply = readProperty(connection->get(), connection->root(),
                                        (*connection)[Atom::netClientList], XCB_ATOM_WINDOW);
        const auto clients = propertyValues32(reply.get(), XCB_ATOM_WINDOW);
        return clients && std::ranges::find(*clients, window) != clients->end();
    }
};

TEST_F(ShowingDesktopTest, EachToggleTurnsTheWindowManagersModeOverOnTheRootWindow) {
    // A window for the mode to put out of the way. Openbox passes over requests that come while it is still
    // starting up, though it has announced itself: the window is mapped again now and then until openbox
    // manages it, and from then on it takes requests.
    xcb_connection_t* c = connection->get();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    int attempts = 0;
    ASSERT_TRUE(eventually([&] {
        if (attempts++ % 50 == 0) {
            xcb_map_window(c, window);
            xcb_flush(c);
        }
        return managed(window);
    }));
    ASSERT_EQ(showing(), 0u);

    ShowingDesktop desktop(server->display());
    ASSERT_TRUE(desktop.toggle());
    EXPECT_TRUE(eventually([&] { return showing() == 1; }));
    ASSERT_TRUE(desktop.toggle());
    EXPECT_TRUE(eventually([&] { return showing() == 0; }));
    xcb_destroy_window(c, window);
    xcb_flush(c);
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
