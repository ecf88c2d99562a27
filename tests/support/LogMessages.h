#pragma once

#include "log/EventLog.h"

#include <string>
#include <vector>

namespace fw {

// The activity log's buffered messages, oldest first, without their time stamps.
inline std::vector<std::string> logMessages(const EventLog& log) {
    std::vector<std::string> messages;
    for (const auto& line : log.snapshot()) {
        messages.push_back(line.substr(line.find("] ") + 2));
    }
    return messages;
}

} // namespace fw
