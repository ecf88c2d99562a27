#include "platform/linux/wayland/kwin/XwaylandProcesses.h"

#include "platform/linux/x11/ClientProcesses.h"

namespace fw {

std::optional<ProcessId> XwaylandProcesses::processOf(std::uint32_t window) {
    const std::lock_guard guard(lock_);
    if (!connection_ || connection_->broken()) {
        auto opened = XcbConnection::open(display_);
        connection_ = opened ? std::move(*opened) : nullptr;
    }
    if (!connection_) {
        return std::nullopt;
    }
    return clientProcesses(connection_->get(), {window}).front();
}

} // namespace fw
