#include "platform/linux/x11/ClientProcesses.h"

#include "platform/linux/x11/ClientApplicationId.h"
#include "platform/linux/x11/Xcb.h"

#include <xcb/res.h>

namespace fw {

namespace {

std::optional<ProcessId> processIn(const xcb_res_query_client_ids_reply_t& reply) {
    for (auto ids = xcb_res_query_client_ids_ids_iterator(&reply); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        const xcb_res_client_id_value_t& id = *ids.data;
        if ((id.spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(&id) == 1) {
            const std::uint32_t pid = *xcb_res_client_id_value_value(&id);
            if (isProcessId(pid)) {
                return static_cast<ProcessId>(pid);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::optional<ProcessId>> clientProcesses(xcb_connection_t* c,
                                                      const std::vector<xcb_window_t>& windows) {
    std::vector<std::optional<ProcessId>> processes(windows.size());
    // A request of an extension the server lacks would end the connection.
    const xcb_query_extension_reply_t* resource =
        windows.empty() ? nullptr : xcb_get_extension_data(c, &xcb_res_id);
    if (!resource || !resource->present) {
        return processes;
    }
    // One request per window: a single request naming a window that is gone fails for all of them.
    std::vector<xcb_res_query_client_ids_cookie_t> asked;
    for (const xcb_window_t window : windows) {
        const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        asked.push_back(xcb_res_query_client_ids(c, 1, &spec));
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_res_query_client_ids_reply_t> reply{
            xcb_res_query_client_ids_reply(c, asked[i], &error)};
        const XcbReply<xcb_generic_error_t> failed{error};
        if (reply) {
            processes[i] = processIn(*reply);
        }
    }
    return processes;
}

} // namespace fw
