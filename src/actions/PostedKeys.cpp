// The executors that post keys and media keys or ask the system for something: pressKey, systemControl,
// lockScreen, previousApp, the built-in scripts, sleep and show desktop.

#include "actions/Actions.h"
#include "engine/ConsumerKey.h"
#include "profiles/ModifierName.h"

#include <chrono>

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

std::optional<CompiledScript> Actions::compiled(BuiltInScript& builtIn) {
    std::call_once(builtIn.made, [&] {
        builtIn.script = platform_.appleScriptRunner().compile(std::string(builtIn.source));
    });
    return builtIn.script;
}

void Actions::runScript(std::optional<CompiledScript> script) {
    runtime_.mainQueue.post([this, script] {
        if (!script) {
            return;
        }
        if (const auto error = platform_.appleScriptRunner().execute(*script)) {
            log_.append("AppleScript error: " + error->briefMessage.value_or(error->description));
        }
    });
}

} // namespace fw
