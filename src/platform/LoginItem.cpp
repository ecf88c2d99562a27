/*
 * Compares the current registration with the wanted state and registers or unregisters only when
 * they differ.
 */
#include "platform/LoginItem.h"

namespace fw {

tl::expected<void, std::string> LoginItem::setEnabled(bool on) {
    if (registered() == on) {
        return {};
    }
    return on ? registerItem() : unregisterItem();
}

} // namespace fw
