#include "platform/linux/wayland/kwin/XwaylandProcesses.h"

#include "platform/linux/x11/ClientProcesses.h"

namespace fw {

XwaylandProcesses::XwaylandProcesses(EventLog& log, FindDisplay findDisplay)
    : findDisplay_(std::move(findDisplay))
    , notFound_(log,
                "KWin: the X display of its Xwayland is not found, so an X11 window whose program does not "
                "name its process is known by its application only") {}

std::optional<ProcessId> XwaylandProcesses::processOf(std::uint32_t window) {
    const std::lock_guard guard(lock_);
    if (!connection_ || connection_->broken()) {
        if (!unanswered_.insert(window).second) {
            return std::nullopt;
        }
        connection_ = connect();
    }
    if (!connection_) {
        return std::nullopt;
    }
    unanswered_.clear();
    return clientProcesses(connection_->get(), {window}).front();
}

void XwaylandProcesses::lookAgain() {
    const std::lock_guard guard(lock_);
    unanswered_.clear();
}

std::unique_ptr<XcbConnection> XwaylandProcesses::connect() {
    const auto display = findDisplay_();
    if (!display) {
        notFound_.tell();
        return nullptr;
    }
    auto opened = XcbConnection::open(*display);
    return opened ? std::move(*opened) : nullptr;
}

} // namespace fw
