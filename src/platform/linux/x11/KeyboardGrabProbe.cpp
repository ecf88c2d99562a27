#include "platform/linux/x11/KeyboardGrabProbe.h"

#include "platform/linux/x11/Xcb.h"

namespace fw {

namespace {

// Well ahead of the server's time, and well within the half of the clock's range the server reads as later
// than now.
constexpr xcb_timestamp_t ahead = 1U << 30;

// The time the server stamps a change of a property of a window of the connection's own.
std::optional<xcb_timestamp_t> readServerTime(const XcbConnection& x) {
    xcb_connection_t* c = x.get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Nothing appended still changes the property, stamped.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    x.flush();
    while (const XcbReply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && notify->window == window) {
            return notify->time;
        }
    }
    return std::nullopt; // the connection broke
}

} // namespace

std::optional<KeyboardGrabProbe> KeyboardGrabProbe::start(const std::string& display) {
    const auto x = XcbConnection::open(display);
    if (!x) {
        return std::nullopt;
    }
    const auto time = readServerTime(**x);
    return time ? std::optional(KeyboardGrabProbe(*time, Clock::now())) : std::nullopt;
}

bool KeyboardGrabProbe::held(const XcbConnection& x) const {
    xcb_connection_t* c = x.get();
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - readAt_);
    const auto stamp =
        static_cast<xcb_timestamp_t>(serverTime_ + static_cast<xcb_timestamp_t>(since.count()) + ahead);
    const auto asked = xcb_grab_keyboard(c, 0, x.root(), stamp, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Were the server to give the keyboard all the same, it has it back before anyone types.
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    const XcbReply<xcb_grab_keyboard_reply_t> reply{xcb_grab_keyboard_reply(c, asked, nullptr)};
    return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

} // namespace fw
