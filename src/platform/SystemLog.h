#pragma once

#include <string_view>

namespace fw {

// The operating system's log, for the few failures that belong there rather than in the activity log
// (the profile index's SQLite errors). A line is written verbatim: nothing in it is read as a format.
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(std::string_view line) = 0;
};

} // namespace fw
