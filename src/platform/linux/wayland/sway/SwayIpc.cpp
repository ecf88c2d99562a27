/*
 * Frames, sends and reads i3-ipc messages over a Unix stream socket. ask() pairs send() with
 * next() and checks that the reply's type matches the question. next() reads the fixed header and
 * then the payload through readExactly(), which uses one deadline for both, so the timeout bounds
 * the whole message. shutDown() ends a readExactly() blocked in poll() on another thread.
 */
#include "platform/linux/wayland/sway/SwayIpc.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace fw {

namespace {

constexpr std::string_view magic = "i3-ipc";
// 6 magic bytes, then the payload length and the message type as 4 bytes each: 14 bytes.
constexpr std::size_t headerSize = magic.size() + 2 * sizeof(std::uint32_t);
// A tree of a few hundred windows is well below this; more is no reply of sway's.
constexpr std::uint32_t largestPayload = 64u << 20;

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

tl::expected<SwayIpc, std::string> SwayIpc::connect(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    // sun_path must also hold the terminating NUL, so the path must be strictly shorter than the
    // array.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return tl::unexpected("no usable socket path \"" + path + "\"");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor out of programs started through exec.
    FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection) {
        return tl::unexpected(systemError("socket"));
    }
    if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return tl::unexpected(systemError(("cannot connect to " + path).c_str()));
    }
    return SwayIpc(std::move(connection));
}

tl::expected<void, std::string> SwayIpc::send(Message type, std::string_view payload) {
    std::string message(magic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    const auto kind = static_cast<std::uint32_t>(type);
    // Copying the integers' raw bytes writes them in native byte order, as the framing needs.
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&kind), sizeof kind);
    message.append(payload);
    std::size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; the
        // loop resends after partial writes.
        const ssize_t n = ::send(socket_.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return tl::unexpected(systemError("send"));
        }
        sent += static_cast<std::size_t>(n);
    }
    return {};
}

tl::expected<void, std::string> SwayIpc::readExactly(char* into, std::size_t size, Deadline deadline) {
    std::size_t got = 0;
    while (got < size) {
        // -1 makes poll() wait with no limit when there is no deadline.
        int wait = -1;
        if (deadline) {
            // Rounding up keeps 0.4 ms left from becoming a zero wait, which would fail while time
            // remains.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return tl::unexpected(std::string("no answer in time"));
            }
            wait = static_cast<int>(left.count());
        }
        pollfd ready{.fd = socket_.get(), .events = POLLIN, .revents = 0};
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled < 0) {
            return tl::unexpected(systemError("poll"));
        }
        // A zero result is a timeout; looping recomputes the time left, which is now zero or less
        // and fails.
        if (polled == 0) {
            continue;
        }
        const ssize_t n = ::recv(socket_.get(), into + got, size - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return tl::unexpected(n == 0 ? std::string("sway closed the connection") : systemError("recv"));
        }
        got += static_cast<std::size_t>(n);
    }
    return {};
}

tl::expected<SwayIpc::Received, std::string> SwayIpc::next(std::optional<std::chrono::milliseconds> timeout) {
    // One deadline for the header and the payload, so a slow payload cannot stretch the wait to
    // twice the timeout.
    const Deadline deadline = timeout ? Deadline(std::chrono::steady_clock::now() + *timeout) : std::nullopt;
    std::array<char, headerSize> header{};
    if (auto read = readExactly(header.data(), header.size(), deadline); !read) {
        return tl::unexpected(read.error());
    }
    if (std::string_view(header.data(), magic.size()) != magic) {
        return tl::unexpected(std::string("a message without i3-ipc framing"));
    }
    std::uint32_t length = 0;
    Received received;
    std::memcpy(&length, header.data() + magic.size(), sizeof length);
    std::memcpy(&received.type, header.data() + magic.size() + sizeof length, sizeof received.type);
    // Refuses a length over 64 MiB before allocating a buffer that size.
    if (length > largestPayload) {
        return tl::unexpected("a message of " + std::to_string(length) + " bytes");
    }
    std::string payload(length, '\0');
    if (auto read = readExactly(payload.data(), payload.size(), deadline); !read) {
        return tl::unexpected(read.error());
    }
    // With exceptions off, bad JSON gives a discarded value instead of throwing.
    received.payload = nlohmann::json::parse(payload, nullptr, false);
    if (received.payload.is_discarded()) {
        return tl::unexpected(std::string("a reply that is no JSON"));
    }
    return received;
}

tl::expected<nlohmann::json, std::string> SwayIpc::ask(Message type, std::string_view payload,
                                                       std::chrono::milliseconds timeout) {
    if (auto sent = send(type, payload); !sent) {
        return tl::unexpected(sent.error());
    }
    auto reply = next(timeout);
    if (!reply) {
        return tl::unexpected(reply.error());
    }
    // A reply of another type, such as an event on a subscribed connection, is not taken as the
    // answer.
    if (reply->type != static_cast<std::uint32_t>(type)) {
        return tl::unexpected("a reply of type " + std::to_string(reply->type) + " to a message of type " +
                              std::to_string(static_cast<std::uint32_t>(type)));
    }
    return std::move(reply->payload);
}

// Shutting both directions wakes a poll() on this socket, and the recv() that follows ends,
// failing the waiting read.
void SwayIpc::shutDown() {
    ::shutdown(socket_.get(), SHUT_RDWR);
}

} // namespace fw
