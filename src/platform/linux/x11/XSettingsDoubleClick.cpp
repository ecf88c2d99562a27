#include "platform/linux/x11/XSettingsDoubleClick.h"

#include "platform/linux/x11/XSettings.h"

namespace fw {

std::optional<double> XSettingsDoubleClick::seconds() {
    if (!known_) {
        xcb_connection_t* c = connection_.get();
        const xcb_window_t owner = xsettingsOwner(connection_);
        if (owner != owner_ && owner != XCB_NONE) {
            // Watched before its settings are read, so that no change between the two goes unnoticed.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, owner, XCB_CW_EVENT_MASK, &mask);
        }
        owner_ = owner;
        known_ = owner != XCB_NONE ? xsettingsDoubleClickSeconds(connection_, owner) : std::nullopt;
    }
    return *known_;
}

void XSettingsDoubleClick::handle(const xcb_generic_event_t& event) {
    switch (event.response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == owner_ && notify.atom == connection_[Atom::xsettingsSettings]) {
            known_.reset();
        }
        return;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_) {
            owner_ = XCB_NONE; // its number may come back as another window's
            known_.reset();
        }
        return;
    case XCB_CLIENT_MESSAGE:
        // A daemon that takes the selection announces itself (MANAGER) on the root.
        if (reinterpret_cast<const xcb_client_message_event_t&>(event).type == connection_[Atom::manager]) {
            known_.reset();
        }
        return;
    default:
        return;
    }
}

} // namespace fw
