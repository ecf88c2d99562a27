#pragma once

#include "base/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// One connection to sway's IPC socket ($SWAYSOCK), in i3's framing: "i3-ipc", the payload's length and the
// message type (native byte order), then the JSON payload. A connection either asks (a reply follows each
// message, in order) or, once subscribed, only hears events. Not thread-safe: its owner serialises.
class SwayIpc {
public:
    enum class Message : std::uint32_t {
        runCommand = 0,
        getWorkspaces = 1,
        subscribe = 2,
        getOutputs = 3,
        getTree = 4,
        getConfig = 9,
        getInputs = 100,
    };
    // An event's type has the high bit set; the low bits say which.
    static constexpr std::uint32_t eventBit = 0x80000000u;
    static constexpr std::uint32_t workspaceEvent = eventBit | 0u;
    static constexpr std::uint32_t windowEvent = eventBit | 3u;
    static constexpr std::uint32_t inputEvent = eventBit | 21u;

    struct Received {
        std::uint32_t type = 0;
        nlohmann::json payload{};
    };

    static tl::expected<SwayIpc, std::string> connect(const std::filesystem::path& socket);

    // Sends the message and waits for its reply; an error when sway does not answer within the timeout, the
    // connection breaks or the reply is no JSON.
    tl::expected<nlohmann::json, std::string> ask(Message type, std::string_view payload,
                                                  std::chrono::milliseconds timeout);
    // Waits for the next message, for at most the timeout (without one, until a message comes or
    // shutDown() is called, which fails it).
    tl::expected<Received, std::string> next(std::optional<std::chrono::milliseconds> timeout);
    // Wakes a next() waiting on another thread, which then fails; the connection is useless afterwards.
    void shutDown();

private:
    explicit SwayIpc(FileDescriptor socket)
        : socket_(std::move(socket)) {}

    tl::expected<void, std::string> send(Message type, std::string_view payload);
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    tl::expected<void, std::string> readExactly(char* into, std::size_t size, Deadline deadline);

    FileDescriptor socket_;
};

} // namespace fw
