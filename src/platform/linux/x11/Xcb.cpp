/*
 * Turns raw xcb property replies into checked values, and wraps the two simplest round trips:
 * interning an atom and reading one property. Every reader goes through items, which checks the
 * reply's type, format and byte length and then hands back a pointer and an item count. Each
 * public reader only copies or narrows what items returns. cardinal and windowProperty build on
 * propertyValues32 and keep its first item.
 */
#include "platform/linux/x11/Xcb.h"

#include <cstring>

namespace fw {

namespace {

// The reply's items when it is a property of this type and format; nothing otherwise.
std::optional<std::pair<const std::uint8_t*, std::size_t>> items(const xcb_get_property_reply_t* reply,
                                                                 xcb_atom_t type, std::uint8_t format) {
    // A null reply and a property of another type or format both come out as nothing, so a caller
    // cannot tell a failed read from a mismatched one. A null reply is what readProperty gives on
    // an error.
    if (!reply || reply->type != type || reply->format != format) {
        return std::nullopt;
    }
    const int bytes = xcb_get_property_value_length(reply);
    // The callers here pass format 8 or 32, so format / 8 is 1 or 4 bytes per item. A 32-bit
    // property whose length were 10 bytes would leave a remainder of 2 and be refused.
    if (bytes < 0 || bytes % (format / 8) != 0) {
        return std::nullopt;
    }
    // The count is in items, not bytes: 12 bytes of format 32 give 3 items.
    return std::pair{static_cast<const std::uint8_t*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(bytes) / (format / 8)};
}

} // namespace

std::optional<std::vector<std::uint32_t>> propertyValues32(const xcb_get_property_reply_t* reply,
                                                           xcb_atom_t type) {
    const auto found = items(reply, type, 32);
    if (!found) {
        return std::nullopt;
    }
    // The vector is sized in items, and memcpy then copies four bytes per item.
    std::vector<std::uint32_t> values(found->second);
    // An empty property skips the copy, because data() of an empty vector may be null.
    if (!values.empty()) {
        std::memcpy(values.data(), found->first, values.size() * sizeof(std::uint32_t));
    }
    return values;
}

std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply) {
    const auto values = propertyValues32(reply, XCB_ATOM_CARDINAL);
    // An empty list is a valid answer from propertyValues32 but not from here: with no first item
    // there is nothing to give.
    if (!values || values->empty()) {
        return std::nullopt;
    }
    return values->front();
}

std::optional<xcb_window_t> windowProperty(const xcb_get_property_reply_t* reply) {
    const auto values = propertyValues32(reply, XCB_ATOM_WINDOW);
    if (!values || values->empty()) {
        return std::nullopt;
    }
    return values->front();
}

std::optional<std::vector<std::uint8_t>> propertyBytes(const xcb_get_property_reply_t* reply,
                                                       xcb_atom_t type) {
    const auto found = items(reply, type, 8);
    if (!found) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(found->first, found->first + found->second);
}

std::optional<std::string> propertyText(const xcb_get_property_reply_t* reply, xcb_atom_t type) {
    const auto found = items(reply, type, 8);
    if (!found) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(found->first);
    // strnlen stops at the first NUL but never goes past the item count, so text without a
    // terminating NUL is still taken whole. For example, the bytes "ab\0cd" give "ab".
    return std::string(text, strnlen(text, found->second));
}

xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name) {
    // only_if_exists is 0, so the server creates the atom when it has none. The reply lives in
    // XcbReply and is freed on return, after its atom field is copied out.
    const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr)};
    return atom ? atom->atom : XCB_NONE;
}

XcbReply<xcb_get_property_reply_t> readProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                xcb_atom_t type, std::uint32_t maxItems) {
    // Offset 0 and delete 0: the property is read from its start and left on the window. maxItems
    // is passed as the request's length, which the protocol counts in 32-bit units.
    const auto cookie = xcb_get_property_unchecked(c, 0, window, property, type, 0, maxItems);
    return XcbReply<xcb_get_property_reply_t>{xcb_get_property_reply(c, cookie, nullptr)};
}

} // namespace fw
