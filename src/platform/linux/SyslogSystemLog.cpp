#include "platform/linux/SyslogSystemLog.h"

#include <string>
#include <syslog.h>

namespace fw {

SyslogSystemLog::SyslogSystemLog() {
    openlog("fernwright", LOG_PID, LOG_USER);
}

SyslogSystemLog::~SyslogSystemLog() {
    closelog();
}

void SyslogSystemLog::write(std::string_view line) {
    // The line goes through "%s" so that a "%" in a path or an SQL text is printed, not interpreted.
    const std::string text(line);
    syslog(LOG_ERR, "%s", text.c_str());
}

} // namespace fw
