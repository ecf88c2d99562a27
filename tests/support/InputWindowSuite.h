#pragma once

#include "log/EventLog.h"
#include "platform/linux/x11/PostedInputLedger.h"
#include "support/InputLogWindow.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <chrono>
#include <memory>

namespace fw {

// A suite of input tests on one private 1024 × 768 X server: each test gets a focused window that writes
// down the keys and clicks it receives, the ledger of what the program posted and a quiet activity log.
template <typename Suite> class InputWindowSuite : public XServerSuite<Suite> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 1024, 768}}}; }

protected:
    void SetUpWithServer() override {
        window = std::make_unique<InputLogWindow>(this->server->display());
        ASSERT_EQ(window->failure(), "");
    }

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    PostedInputLedger ledger;
    std::unique_ptr<InputLogWindow> window;
};

} // namespace fw
