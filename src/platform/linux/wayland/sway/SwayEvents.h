#pragma once

#include "platform/linux/wayland/sway/SwayIpc.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace fw {

// sway's events of the kinds asked for, heard on a connection and a thread of their own until this goes.
class SwayEvents {
public:
    // On the listening thread: one event.
    using Heard = std::function<void(const SwayIpc::Received& event)>;
    // On the listening thread: sway closed the connection (it ended, or restarted), in its words. Not told
    // when this goes first.
    using Ended = std::function<void(const std::string& why)>;

    // Subscribes to kinds (sway's names, as a JSON array: R"(["window"])"); the failure when sway does not
    // answer or refuses.
    static tl::expected<std::unique_ptr<SwayEvents>, std::string> listen(const std::filesystem::path& socket,
                                                                         std::string_view kinds,
                                                                         std::chrono::milliseconds timeout,
                                                                         Heard heard, Ended ended = {});

    SwayEvents(SwayIpc connection, Heard heard, Ended ended);
    ~SwayEvents();
    SwayEvents(const SwayEvents&) = delete;
    SwayEvents& operator=(const SwayEvents&) = delete;

private:
    void listen();

    SwayIpc connection_;
    Heard heard_;
    Ended ended_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

} // namespace fw
