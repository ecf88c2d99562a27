#pragma once

#include "log/EventLog.h"

#include <mutex>
#include <string>

namespace fw {

// The activity-log line a service that Linux does not offer yet writes the first time it is asked, so the
// user learns why something does nothing without a line for every attempt. Any thread.
class OnceNotice {
public:
    OnceNotice(EventLog& log, std::string message)
        : log_(log)
        , message_(std::move(message)) {}

    void tell() {
        std::call_once(told_, [this] { log_.append(message_); });
    }

private:
    EventLog& log_;
    std::string message_;
    std::once_flag told_;
};

} // namespace fw
