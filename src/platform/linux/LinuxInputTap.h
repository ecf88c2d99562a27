#pragma once

#include "log/EventLog.h"
#include "platform/InputTap.h"
#include "platform/linux/x11/PostedInputLedger.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/XInputTap.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace fw {

// Taps on the session's X server, each with a connection and a thread of its own (see XInputTap). No tap
// is made off X11 or where the server lacks XInput 2; the engine, the recorder and the key echo then report
// it as they would without the permission.
class LinuxInputTap final : public InputTap {
public:
    LinuxInputTap(EventLog& log, X11Display display, PostedInputLedger& ledger);

    std::unique_ptr<Handle> create(const Options& options, Executor& thread, Callback callback) override;

    // Lets go of every grab of the taps made here, and of those made meanwhile, until retakeGrabs: a
    // process that stops must not leave the keyboard waiting for it. Waits until the server has let them
    // go, at most deadline; false when it had not by then. Any thread but a tap callback's.
    bool releaseGrabs(std::chrono::milliseconds deadline);
    void retakeGrabs();

private:
    // None, after one log line for the first failure: a tap asked for again fails the same way.
    std::nullptr_t fail(const std::string& why);

    EventLog& log_;
    X11Display display_;
    PostedInputLedger& ledger_;
    std::once_flag told_;
    const std::shared_ptr<XInputTap::Roster> roster_ = std::make_shared<XInputTap::Roster>();
};

} // namespace fw
