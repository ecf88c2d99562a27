// The executors that post keys and media keys or ask the system for something: pressKey, systemControl,
// lockScreen, previousApp, the built-in scripts, sleep and show desktop.

#include "actions/Actions.h"
#include "profiles/ModifierName.h"

#include <chrono>

namespace fw {

namespace {

// Media and system keys are system-defined events of this subtype, the key type in the upper half of data1
// and the key state in the lower.
constexpr std::int64_t auxKeySubtype = 8;
constexpr std::uint64_t keyDownState = 0xA00;
constexpr std::uint64_t keyUpState = 0xB00;
// Shift and Option: the system then moves volume and brightness in quarter steps.
constexpr std::uint64_t fineFlags = ModifierFlags::shift | ModifierFlags::option;

constexpr std::uint16_t commandKey = 55;
constexpr std::uint16_t tabKey = 48;

} // namespace

KeyEventSource& Actions::keyEventSource() {
    return keySource_;
}

void Actions::postAuxKeyEvent(std::int64_t nx, bool down, bool fine) {
    runtime_.mainQueue.post([this, nx, down, fine] {
        const std::uint64_t state = down ? keyDownState : keyUpState;
        // Unsigned, so that a key type too large for the field wraps instead of overflowing.
        const auto data1 = static_cast<std::int64_t>((static_cast<std::uint64_t>(nx) << 16) | state);
        const SystemDefinedEvent key{auxKeySubtype, (fine ? fineFlags : 0) | state, data1, -1};
        platform_.eventPoster().post({key, 0, PostedEvent::Location::hid});
    });
}

void Actions::postKeystroke(std::uint16_t keyCode, std::uint64_t flags) {
    runtime_.mainQueue.post([this, keyCode, flags] { keySource_.postKeystroke(keyCode, flags); });
}

void Actions::switchToPreviousApp() {
    runtime_.mainQueue.post([this] {
        using std::chrono::milliseconds;
        // The system needs to see Command held before the Tab, and the Tab before Command comes up.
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
