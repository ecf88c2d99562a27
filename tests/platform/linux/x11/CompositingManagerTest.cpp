#include "platform/linux/x11/CompositingManager.h"

#include "platform/linux/x11/Xcb.h"
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <xcb/composite.h>

namespace fw {
namespace {

class CompositingManagerTest : public XServerSuite<CompositingManagerTest> {
public:
    static XServerOptions serverOptions() { return {}; }

protected:
    // Every request sent so far has reached the server once this returns.
    void roundTrip() const {
        xcb_connection_t* c = connection->get();
        EXPECT_TRUE(XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)));
    }

    // A stand-in compositor takes the selection for screen 0 with a window of its own.
    xcb_window_t takeSelection() const {
        xcb_connection_t* c = connection->get();
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, connection->root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S0");
        EXPECT_NE(selection, XCB_NONE);
        xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
        roundTrip();
        return owner;
    }
};

TEST_F(CompositingManagerTest, RunsOnlyWhileSomeoneOwnsTheScreensCompositingSelection) {
    const CompositingManager compositing(server->display());
    EXPECT_FALSE(compositing.running()) << "a bare server has no compositor";

    // The stand-in takes the selection, then gives it up.
    const xcb_window_t owner = takeSelection();
    EXPECT_TRUE(compositing.running());

    xcb_destroy_window(connection->get(), owner);
    roundTrip();
    EXPECT_FALSE(compositing.running()) << "a selection's owner window gone, nobody owns it";

    EXPECT_FALSE(CompositingManager(tl::unexpected(std::string("no display"))).running());
}

TEST_F(CompositingManagerTest, AnOwnerThatLeavesTheWindowsOnTheScreenCompositesNothing) {
    // A window shows on the screen, as the desktop's always do.
    xcb_connection_t* c = connection->get();
    const xcb_window_t shown = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, shown, connection->root(), 0, 0, 40, 30, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c, shown);
    // As KWin does when its compositing cannot start: it keeps the selection, but draws nothing.
    takeSelection();
    const CompositingManager compositing(server->display());
    EXPECT_FALSE(compositing.running());

    // Compositing, it takes the windows off the screen to paint them itself.
    xcb_discard_reply(
        c, xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION).sequence);
    xcb_composite_redirect_subwindows(c, connection->root(), XCB_COMPOSITE_REDIRECT_MANUAL);
    roundTrip();
    EXPECT_TRUE(compositing.running());
}

} // namespace
} // namespace fw
