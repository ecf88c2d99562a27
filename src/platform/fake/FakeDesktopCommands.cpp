/*
 * Maps each command to the name used in its journal entry, and answers success, or a fixed refusal
 * text when the journal reports a failure for that entry.
 */
#include "platform/fake/FakeDesktopCommands.h"

namespace fw {

namespace {

std::string_view journalName(DesktopCommand command) {
    switch (command) {
    case DesktopCommand::missionControl:
        return "missionControl";
    case DesktopCommand::appExpose:
        return "appExpose";
    case DesktopCommand::showDesktop:
        return "showDesktop";
    case DesktopCommand::toggleDarkMode:
        return "toggleDarkMode";
    case DesktopCommand::lockScreen:
        return "lockScreen";
    case DesktopCommand::sleep:
        return "sleep";
    }
    // Reached only for a value outside the enum's named members, such as one cast from an integer.
    return "unknown";
}

} // namespace

tl::expected<void, std::string> FakeDesktopCommands::run(DesktopCommand command) {
    return answer(journalName(command));
}

tl::expected<void, std::string> FakeDesktopCommands::switchToPreviousApplication() {
    return answer("previousApplication");
}

tl::expected<void, std::string> FakeDesktopCommands::answer(std::string_view name) {
    // The journal's error code is dropped, so every failure reads the same text.
    if (journal_.record("desktop " + std::string(name))) {
        return tl::unexpected(std::string("not available on this desktop"));
    }
    return {};
}

} // namespace fw
