/*
 * Subscribes a new sway IPC connection to the asked kinds, then reads its events on a thread of
 * this object's own, handing each to heard_ until reading fails. The destructor sets stopping_
 * before shutting the connection down, so the failure that shutdown causes in next() is not
 * reported through ended_; it then joins the thread.
 */
#include "platform/linux/wayland/sway/SwayEvents.h"

namespace fw {

tl::expected<std::unique_ptr<SwayEvents>, std::string> SwayEvents::listen(const std::filesystem::path& socket,
                                                                          std::string_view kinds,
                                                                          std::chrono::milliseconds timeout,
                                                                          Heard heard, Ended ended) {
    auto connection = SwayIpc::connect(socket);
    if (!connection) {
        return tl::unexpected(connection.error());
    }
    const auto subscribed = connection->ask(SwayIpc::Message::subscribe, kinds, timeout);
    if (!subscribed) {
        return tl::unexpected(subscribed.error());
    }
    // A reply without a "success" field counts as a refusal.
    if (!subscribed->value("success", false)) {
        return tl::unexpected("sway refused to tell of " + std::string(kinds));
    }
    return std::make_unique<SwayEvents>(std::move(*connection), std::move(heard), std::move(ended));
}

SwayEvents::SwayEvents(SwayIpc connection, Heard heard, Ended ended)
    : connection_(std::move(connection))
    , heard_(std::move(heard))
    , ended_(std::move(ended))
    , thread_([this] { listen(); }) {}

SwayEvents::~SwayEvents() {
    stopping_ = true;
    connection_.shutDown();
    thread_.join();
}

void SwayEvents::listen() {
    while (true) {
        // No timeout: this blocks until an event comes or the destructor's shutDown() fails the
        // read.
        auto event = connection_.next(std::nullopt);
        if (!event) {
            // stopping_ tells a shutdown of this object's own from sway closing the connection;
            // only the latter reaches ended_.
            if (!stopping_ && ended_) {
                ended_(event.error());
            }
            return;
        }
        heard_(*event);
    }
}

} // namespace fw
