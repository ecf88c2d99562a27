#pragma once

#include "platform/SystemLog.h"

namespace fw {

// Writes to syslog under the program's name, at error level: the only lines sent here are failures.
class SyslogSystemLog final : public SystemLog {
public:
    SyslogSystemLog();
    ~SyslogSystemLog() override;
    SyslogSystemLog(const SyslogSystemLog&) = delete;
    SyslogSystemLog& operator=(const SyslogSystemLog&) = delete;

    void write(std::string_view line) override;
};

} // namespace fw
