/*
 * Refuses AppleScript on Linux: compile makes no script and logs one warning on its first call
 * alone, and execute answers every script with an error.
 */
#include "platform/linux/LinuxAppleScriptRunner.h"

namespace fw {

std::optional<CompiledScript> LinuxAppleScriptRunner::compile(const std::string&) {
    std::call_once(told_, [this] {
        log_.append("WARNING: AppleScript is not available on Linux; Mission Control, App Exposé and dark "
                    "mode do nothing");
    });
    return std::nullopt;
}

std::optional<AppleScriptError> LinuxAppleScriptRunner::execute(const CompiledScript&) {
    return AppleScriptError{std::nullopt, "AppleScript is not available on Linux"};
}

} // namespace fw
