// The executors that post keys and media keys or ask the desktop for something: pressKey, systemControl,
// previousApp, and the desktop's own commands (the overview, an app's windows, show desktop, dark mode, lock
// screen, sleep).

#include "actions/Actions.h"
#include "engine/ConsumerKey.h"
#include "profiles/ModifierName.h"

#include <chrono>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr std::uint16_t commandKey = 55;
constexpr std::uint16_t tabKey = 48;

} // namespace

KeyEventSource& Actions::keyEventSource() {
    return keySource_;
}

void Actions::postAuxKeyEvent(std::int64_t nx, bool down, bool fine) {
    runtime_.mainQueue.post([this, nx, down, fine] {
        // Marked like the keystrokes: a key binding on a media key whose action presses that same key would
        // otherwise fire again on every press it posts, without end.
        keySource_.post(ConsumerKey::encode(nx, down, fine));
    });
}

void Actions::postKeystroke(std::uint16_t keyCode, std::uint64_t flags) {
    runtime_.mainQueue.post([this, keyCode, flags] { keySource_.postKeystroke(keyCode, flags); });
}

void Actions::switchToPreviousApp() {
    runtime_.mainQueue.post([this] {
        // Where no switcher takes Command-Tab, the keys would reach the focused window.
        if (!desktopHasSwitcher()) {
            switchBackThroughDesktop();
            return;
        }
        using std::chrono::milliseconds;
        // The system needs to see Command held before the Tab, and the Tab before Command comes up. The keys
        // are marked like every other key the program posts, so that a binding on Command-Tab itself does not
        // fire again on them.
        keySource_.post(KeyboardEvent{commandKey, true, ModifierFlags::command});
        runtime_.pause.wait(milliseconds(20));
        keySource_.post(KeyboardEvent{tabKey, true, ModifierFlags::command});
        keySource_.post(KeyboardEvent{tabKey, false, ModifierFlags::command});
        runtime_.pause.wait(milliseconds(20));
        keySource_.post(KeyboardEvent{commandKey, false, 0});
    });
}

bool Actions::desktopHasSwitcher() {
    return platform_.desktopCommands().hasApplicationSwitcher();
}

void Actions::switchBackThroughDesktop() {
    if (const auto done = platform_.desktopCommands().switchToPreviousApplication(); !done) {
        log_.append("Previous app: " + done.error());
    }
}

void Actions::runDesktopCommand(DesktopCommand command) {
    runtime_.mainQueue.post([this, command] {
        // The desktop has the last word: where it cannot do the thing, the user learns why and nothing else
        // happens.
        if (const auto done = platform_.desktopCommands().run(command); !done) {
            log_.append(fmt::format("{}: {}", displayName(command), done.error()));
        }
    });
}

} // namespace fw
