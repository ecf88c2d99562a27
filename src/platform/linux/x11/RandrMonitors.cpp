#include "platform/linux/x11/RandrMonitors.h"

#include "platform/linux/x11/Edid.h"

#include <algorithm>
#include <xcb/randr.h>

namespace fw {

namespace {

// An EDID is 128 bytes per block; 4 blocks cover every extension the base block's numbers need.
constexpr std::uint32_t edidLongs = 4 * 128 / 4;

struct Pending {
    RandrMonitor monitor;
    xcb_get_atom_name_cookie_t name;
    std::vector<xcb_randr_get_output_property_cookie_t> edids;
};

std::optional<EdidIdentity> edidFrom(xcb_connection_t* c, xcb_randr_get_output_property_cookie_t cookie) {
    XcbReply<xcb_randr_get_output_property_reply_t> reply{
        xcb_randr_get_output_property_reply(c, cookie, nullptr)};
    if (!reply || reply->type != XCB_ATOM_INTEGER || reply->format != 8) {
        return std::nullopt;
    }
    return decodeEdid({xcb_randr_get_output_property_data(reply.get()),
                       static_cast<std::size_t>(xcb_randr_get_output_property_data_length(reply.get()))});
}

RandrMonitor wholeScreen(const XcbConnection& connection) {
    const xcb_screen_t& screen = connection.screen();
    return {
        connection.root(), "screen", Rect(0, 0, screen.width_in_pixels, screen.height_in_pixels), true, {}};
}

} // namespace

std::vector<RandrMonitor> readMonitors(const XcbConnection& connection) {
    if (!connection.randr() || !connection.randr()->atLeast(1, 5)) {
        return {wholeScreen(connection)};
    }
    xcb_connection_t* c = connection.get();
    XcbReply<xcb_randr_get_monitors_reply_t> listed{
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr)};
    if (!listed) {
        return {};
    }
    // Every name and EDID request goes out before the first reply is read.
    std::vector<Pending> pending;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(listed.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& info = *it.data;
        if (info.width == 0 || info.height == 0) {
            continue;
        }
        Pending p{{info.name, "", Rect(info.x, info.y, info.width, info.height), info.primary != 0, {}},
                  xcb_get_atom_name(c, info.name),
                  {}};
        const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(&info);
        for (int i = 0; i < xcb_randr_monitor_info_outputs_length(&info); ++i) {
            p.edids.push_back(xcb_randr_get_output_property(c, outputs[i], connection[Atom::edid],
                                                            XCB_ATOM_ANY, 0, edidLongs, 0, 0));
        }
        pending.push_back(std::move(p));
    }
    std::vector<RandrMonitor> monitors;
    for (Pending& p : pending) {
        if (XcbReply<xcb_get_atom_name_reply_t> name{xcb_get_atom_name_reply(c, p.name, nullptr)}) {
            p.monitor.name.assign(xcb_get_atom_name_name(name.get()),
                                  static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
        }
        std::optional<EdidIdentity> edid;
        for (const auto cookie : p.edids) {
            auto identity = edidFrom(c, cookie); // every reply is collected, also after the first EDID
            if (!edid) {
                edid = std::move(identity);
            }
        }
        if (edid) {
            p.monitor.hardware = edid->hardware;
            p.monitor.name = edid->name.value_or(p.monitor.name);
        }
        monitors.push_back(std::move(p.monitor));
    }
    const auto primary = std::ranges::find_if(monitors, &RandrMonitor::primary);
    if (primary != monitors.end()) {
        std::rotate(monitors.begin(), primary, primary + 1);
    }
    return monitors;
}

} // namespace fw
