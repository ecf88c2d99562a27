#pragma once

#include <string>
#include <tl/expected.hpp>

namespace fw {

// The user's session as systemd-logind keeps it, asked over the system bus: sleep and the lock screen. Polkit
// decides whether the user may; its refusal comes back as the failure.
class Logind {
public:
    // systemBus: the bus address, empty for the system's own. sessionId: the caller's session
    // ($XDG_SESSION_ID), empty to let logind find it from the caller.
    Logind(std::string systemBus, std::string sessionId)
        : systemBus_(std::move(systemBus))
        , sessionId_(std::move(sessionId)) {}

    tl::expected<void, std::string> suspend();
    tl::expected<void, std::string> lockSession();

private:
    std::string systemBus_;
    std::string sessionId_;
};

} // namespace fw
