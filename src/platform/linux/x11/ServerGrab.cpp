#include "platform/linux/x11/ServerGrab.h"

namespace fw {

ServerGrab::ServerGrab(const XcbConnection& x)
    : x_(x) {
    xcb_grab_server(x_.get());
    x_.flush();
}

ServerGrab::~ServerGrab() {
    xcb_ungrab_server(x_.get());
    x_.flush();
}

} // namespace fw
