// The X-Resource module: the only part of the program that links libxcb-res, loaded when a window that does
// not name its process is first met (see ClientProcesses.h).
#include "platform/linux/x11/ClientApplicationId.h"
#include "platform/linux/x11/ClientProcesses.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>
#include <xcb/res.h>

namespace fw {
namespace {

ProcessId processIn(const xcb_res_query_client_ids_reply_t& reply) {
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
    return 0;
}

} // namespace
} // namespace fw

extern "C" void fwClientProcesses(xcb_connection_t* c, const xcb_window_t* windows, std::size_t count,
                                  fw::ProcessId* processes) {
    static_assert(std::is_same_v<decltype(fwClientProcesses), fw::ClientProcessesEntry>);
    std::fill(processes, processes + count, 0);
    // A request of an extension the server lacks would end the connection.
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(c, &xcb_res_id);
    if (resource == nullptr || resource->present == 0) {
        return;
    }
    // One request per window, all sent before the first answer is read: one round trip, and each answer is
    // its own window's.
    std::vector<xcb_res_query_client_ids_cookie_t> asked;
    for (std::size_t i = 0; i < count; ++i) {
        const xcb_res_client_id_spec_t spec{windows[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        asked.push_back(xcb_res_query_client_ids(c, 1, &spec));
    }
    for (std::size_t i = 0; i < count; ++i) {
        xcb_generic_error_t* error = nullptr;
        auto* reply = xcb_res_query_client_ids_reply(c, asked[i], &error);
        if (reply != nullptr) {
            processes[i] = fw::processIn(*reply);
        }
        std::free(reply);
        std::free(error);
    }
}
