// The window-manager requests the window-move bench sends itself: one _NET_MOVERESIZE_WINDOW, and the one
// that maximises a window as a key's program would ask.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace bench {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

// Where the window's client area goes: north-west gravity, from a tool acting for the user.
inline xcb_client_message_event_t moveResize(xcb_connection_t* c, xcb_window_t window, std::int32_t x,
                                             std::int32_t y, std::uint32_t width, std::uint32_t height) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_MOVERESIZE_WINDOW");
    event.data.data32[0] = 1 | (0xf << 8) | (2 << 12);
    event.data.data32[1] = static_cast<std::uint32_t>(x);
    event.data.data32[2] = static_cast<std::uint32_t>(y);
    event.data.data32[3] = width;
    event.data.data32[4] = height;
    return event;
}

// COUNT cardinals of a property, or zeros where it is missing.
inline std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, const char* name,
                                            std::uint32_t count) {
    Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, name), XCB_ATOM_CARDINAL, 0, count), nullptr)};
    if (!reply || xcb_get_property_value_length(reply.get()) < static_cast<int>(count * 4)) {
        return std::vector<std::uint32_t>(count, 0);
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + count};
}

// The client area over the first work area, inside the frame the window manager draws around it.
inline xcb_client_message_event_t maximise(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    const auto area = cardinals(c, root, "_NET_WORKAREA", 4);
    const auto frame = cardinals(c, window, "_NET_FRAME_EXTENTS", 4); // left, right, top, bottom
    return moveResize(c, window, static_cast<std::int32_t>(area[0]), static_cast<std::int32_t>(area[1]),
                      area[2] - frame[0] - frame[1], area[3] - frame[2] - frame[3]);
}

inline void sendToRoot(xcb_connection_t* c, xcb_window_t root, const xcb_client_message_event_t& event) {
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

} // namespace bench
