#include "app/ui/ClipKeepsPlaying.h"
#include "app/ui/OwnWindows.h"
#include "platform/linux/x11/Atoms.h"
#include "platform/linux/x11/X11Windows.h"
#include "platform/linux/x11/Xcb.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

// The program's windows that place themselves, on an X desktop as many people have it: a window manager
// (openbox) that frames each window as it first shows, so that how much its frame adds is known only then.
class OwnWindowsOnX11Test : public XServerSuite<OwnWindowsOnX11Test> {
public:
    static XServerOptions serverOptions() {
        return {.windowManager = WindowManager::openbox, .width = screen.width, .height = screen.height};
    }

protected:
    // Whether the window manager has framed the window: it tells the frame's extents, a title bar above.
    bool framed(xcb_window_t window) const {
        const auto extents =
            readProperty(connection->get(), window, (*connection)[Atom::netFrameExtents], XCB_ATOM_CARDINAL);
        const auto sides = propertyValues32(extents.get(), XCB_ATOM_CARDINAL);
        return sides && sides->size() == 4 && (*sides)[2] > 0;
    }

    // The names of what the window manager lets the person do with the window (_NET_WM_ALLOWED_ACTIONS).
    std::vector<std::string> allowedActions(xcb_window_t window) const {
        xcb_connection_t* c = connection->get();
        const std::string name = "_NET_WM_ALLOWED_ACTIONS";
        XcbReply<xcb_intern_atom_reply_t> atom{
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, name.size(), name.data()), nullptr)};
        if (!atom) {
            return {};
        }
        const auto list = readProperty(c, window, atom->atom, XCB_ATOM_ATOM);
        std::vector<std::string> names;
        for (const std::uint32_t action :
             propertyValues32(list.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{})) {
            XcbReply<xcb_get_atom_name_reply_t> reply{
                xcb_get_atom_name_reply(c, xcb_get_atom_name(c, action), nullptr)};
            if (reply) {
                names.emplace_back(xcb_get_atom_name_name(reply.get()),
                                   xcb_get_atom_name_name_length(reply.get()));
            }
        }
        return names;
    }

    static constexpr struct { int width, height; } screen{1366, 768};
};

std::string described(const Rect& rect) {
    return fmt::format("({}, {}) {}×{}", rect.minX(), rect.minY(), rect.width(), rect.height());
}

// Every question is a window shown for the first time. Asked with none of the program's windows up, it
// stands in the middle of the screen with its frame, not by its own size with the frame hanging below;
// and, of a fixed size, it is offered no maximise.
TEST_F(OwnWindowsOnX11Test, AQuestionStandsInTheMiddleOfTheScreenFrameAndAllAndCannotBeMaximised) {
    OwnWindows windows({{"DISPLAY", server->display()}}, "xcb");
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    ASSERT_EQ(windows.command("question Centred"), "question asked");
    std::optional<unsigned> question;
    ASSERT_TRUE(eventually([&] { return (question = windows.question()).has_value(); }, startupPatience))
        << "the question never showed";

    X11Windows desktop(*connection);
    const Rect whole{0, 0, double(screen.width), double(screen.height)};
    Rect frame;
    const bool centred = eventually([&] {
        const auto read = desktop.frame(*question);
        frame = read ? *read : Rect{};
        return framed(*question) && std::abs(frame.midX() - whole.midX()) <= 1 &&
               std::abs(frame.midY() - whole.midY()) <= 1;
    });
    EXPECT_TRUE(centred) << "the question's frame should stand in the middle of " << described(whole)
                         << ", it lies at " << described(frame);

    const std::vector<std::string> allowed = allowedActions(*question);
    EXPECT_TRUE(std::ranges::count(allowed, "_NET_WM_ACTION_MOVE") == 1)
        << "openbox never managed the question";
    EXPECT_EQ(std::ranges::count(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0);
    EXPECT_EQ(std::ranges::count(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT"), 0);
    EXPECT_EQ(std::ranges::count(allowed, "_NET_WM_ACTION_RESIZE"), 0);
    EXPECT_EQ(windows.command("answer"), "answered");
}

// The Profiles window opens over the editor as a dialog of its own. Centred by Qt before openbox framed it,
// it stood half a title bar high; it stands over the middle of its window, frame and all.
TEST_F(OwnWindowsOnX11Test, TheProfilesWindowOpensOverTheMiddleOfItsWindowFrameAndAll) {
    OwnWindows windows({{"DISPLAY", server->display()}}, "xcb");
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    ASSERT_EQ(windows.command("settings"), "settings shown");
    X11Windows desktop(*connection);
    const auto frameTitled = [&](const std::string& title) {
        for (const ClientWindow& client : desktop.clients()) {
            if (desktop.title(client.window).value_or("") == title && framed(client.window)) {
                return desktop.frame(client.window).value_or(Rect{});
            }
        }
        return Rect{};
    };
    ASSERT_TRUE(eventually([&] { return frameTitled("Settings host").width() > 0; }, startupPatience))
        << "openbox never framed the host";
    ASSERT_EQ(windows.command("profiles"), "profiles shown");
    Rect host, profiles;
    const bool centred = eventually([&] {
        host = frameTitled("Settings host");
        profiles = frameTitled("Profiles");
        return profiles.width() > 0 && std::abs(profiles.midX() - host.midX()) <= 1 &&
               std::abs(profiles.midY() - host.midY()) <= 1;
    });
    EXPECT_TRUE(centred) << "the Profiles window lies at " << described(profiles) << ", its window at "
                         << described(host);
}

// A gesture clip keeps playing on an X desktop, where Qt's own frame conversion would make an OpenGL
// context at the first frame and hold the main thread until the decoder gave up after it.
TEST_F(OwnWindowsOnX11Test, AGestureClipKeepsPlaying) {
    OwnWindows windows({{"DISPLAY", server->display()}}, "xcb");
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    expectAClipKeepsPlaying(windows);
}

} // namespace
} // namespace fw
