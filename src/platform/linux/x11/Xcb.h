#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace fw {

// Every reply and error xcb hands over is ours to free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The readers below check a property's type, format and length before they read it, and answer nothing
// for a property that is absent or shaped otherwise; an empty list is an answer of its own.

// All 32-bit items of a property of the given type (CARDINAL, WINDOW, ATOM, ...).
std::optional<std::vector<std::uint32_t>> propertyValues32(const xcb_get_property_reply_t* reply,
                                                           xcb_atom_t type);
// The first item of a CARDINAL property.
std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply);
// The first item of a WINDOW property.
std::optional<xcb_window_t> windowProperty(const xcb_get_property_reply_t* reply);
// The bytes of an 8-bit property of the given type (INTEGER for an EDID, STRING, UTF8_STRING, ...).
std::optional<std::vector<std::uint8_t>> propertyBytes(const xcb_get_property_reply_t* reply,
                                                       xcb_atom_t type);
// The text of an 8-bit property of the given type, up to its first NUL.
std::optional<std::string> propertyText(const xcb_get_property_reply_t* reply, xcb_atom_t type);

// The id of an atom the program names at run time (one per screen, or per desktop), in one round trip,
// interned if the server has none yet; XCB_NONE when the server does not answer. The fixed ones are in Atoms.
xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name);

// Reads one property in one round trip, at most maxItems 32-bit units of it; nothing on an error. Where
// several properties are needed, send their xcb_get_property_unchecked requests first, then collect.
XcbReply<xcb_get_property_reply_t> readProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY,
                                                std::uint32_t maxItems = 1 << 16);

} // namespace fw
