#pragma once

#include "platform/linux/x11/XcbConnection.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace fw {

// An XSETTINGS daemon (xsettingsd) on the server, serving these settings, for as long as the returned
// process lives; up once the selection of screen 0 has its owner.
inline Subprocess serveXSettings(const PrivateXServer& server, const XcbConnection& connection,
                                 const TemporaryFolder& folder, const std::string& settings) {
    const auto file = folder.put("xsettingsd.conf", settings);
    Subprocess daemon = server.spawn({"xsettingsd", "-c", file.string()});
    EXPECT_TRUE(eventually([&] {
        XcbReply<xcb_get_selection_owner_reply_t> owner{xcb_get_selection_owner_reply(
            connection.get(), xcb_get_selection_owner(connection.get(), connection[Atom::xsettingsS0]),
            nullptr)};
        return owner && owner->owner != XCB_NONE;
    })) << "xsettingsd never took the selection";
    return daemon;
}

} // namespace fw
