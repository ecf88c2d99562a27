#pragma once

#include "log/EventLog.h"
#include "platform/AppleScriptRunner.h"

#include <mutex>

namespace fw {

// Linux has no AppleScript: no script can be made, so the actions built on one (Mission Control, App Exposé,
// dark mode) do nothing. The first attempt says so in the activity log.
class LinuxAppleScriptRunner final : public AppleScriptRunner {
public:
    explicit LinuxAppleScriptRunner(EventLog& log)
        : log_(log) {}

    std::optional<CompiledScript> compile(const std::string& source) override;
    std::optional<AppleScriptError> execute(const CompiledScript& script) override;

private:
    EventLog& log_;
    std::once_flag told_;
};

} // namespace fw
