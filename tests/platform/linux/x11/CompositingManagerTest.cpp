#include "platform/linux/x11/CompositingManager.h"

#include "platform/linux/x11/Xcb.h"
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <string_view>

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
};

TEST_F(CompositingManagerTest, RunsOnlyWhileSomeoneOwnsTheScreensCompositingSelection) {
    const CompositingManager compositing(server->display());
    EXPECT_FALSE(compositing.running()) << "a bare server has no compositor";

    // A stand-in compositor takes the selection for screen 0, then gives it up.
    xcb_connection_t* c = connection->get();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, connection->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    constexpr std::string_view name = "_NET_WM_CM_S0";
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    ASSERT_TRUE(atom);
    xcb_set_selection_owner(c, owner, atom->atom, XCB_CURRENT_TIME);
    roundTrip();
    EXPECT_TRUE(compositing.running());

    xcb_destroy_window(c, owner);
    roundTrip();
    EXPECT_FALSE(compositing.running()) << "a selection's owner window gone, nobody owns it";

    EXPECT_FALSE(CompositingManager(tl::unexpected(std::string("no display"))).running());
}

} // namespace
} // namespace fw
