/*
 * Drives one recording from start to exit on the main loop. run resolves the output path, requires
 * the Accessibility trust, opens a listen-only tap on key and system-defined events that feeds
 * capture, and starts a repeating check that calls tick. capture records and prints each key
 * transition, tick calls finish once the quiet time has passed, and finish writes the definition
 * and ends. Every outcome goes through end; once end has run, ended_ makes capture and tick do
 * nothing.
 */
#include "engine/Recorder.h"

#include "base/AtomicFile.h"
#include "base/DecimalText.h"
#include "base/JsonText.h"

#include <fmt/format.h>
#include <system_error>

namespace fw {

namespace {

// The one-line binding that uses the file, members in the order people read them.
std::string exampleBinding(const std::filesystem::path& file) {
    // Only the file name goes into the binding, escaped as a JSON string: "/tmp/swipe.json" gives
    // "file": "swipe.json".
    return R"({"trigger": {"type": "keySequence", "file": )" + writeCompactJson(file.filename().string()) +
           R"(}, "action": {"type": "missionControl"}})";
}

} // namespace

// The repeating timer's callback captures this, so a Recorder destroyed before end ran must cancel
// it here.
Recorder::~Recorder() {
    if (timer_) {
        services_.mainLoop.cancel(*timer_);
    }
}

void Recorder::run(const std::filesystem::path& outputPath) {
    std::error_code error;
    // The non-throwing overload is used; if the path cannot be made absolute, it is kept as given.
    outputPath_ = std::filesystem::absolute(outputPath, error);
    if (error) {
        outputPath_ = outputPath;
    }
    if (!services_.permissions.requestTrust()) {
        services_.err << "Accessibility permission required to record key events.\n";
        end(1);
        return;
    }
    const InputTap::Options options{
        eventMask({InputEventType::keyDown, InputEventType::keyUp, InputEventType::systemDefined}),
        InputTap::Mode::listenOnly};
    tap_ = services_.taps.create(options, services_.mainLoop, [this](const InputEvent& event) {
        capture(event);
        return false;
    });
    if (!tap_) {
        services_.err << "Failed to create event tap (Accessibility?).\n";
        end(1);
        return;
    }
    tap_->setEnabled(true);
    services_.out << fmt::format("Recording key sequence… type it now. Stops after {}s of inactivity.\n",
                                 inactivityLimit)
                  << std::flush;
    // With a 0.25 s check and a 2 s limit, the file is written between 2.0 and 2.25 s after the
    // last key event.
    timer_ = services_.mainLoop.scheduleRepeating(checkInterval, checkInterval, [this] { tick(); });
}

void Recorder::capture(const InputEvent& event) {
    const auto key = keyTransition(event);
    if (ended_ || !key) {
        return;
    }
    const double now = services_.clock.now();
    const auto t = recording_.add(*key, now);
    if (!t) {
        return; // a key released before the recording started is no part of it
    }
    // Key-ups also restart the quiet time, so releasing a key held for a while does not end the
    // recording at once.
    lastEventTime_ = now;
    if (!key->down) {
        services_.out << "  ↑ key " << key->code << " @ " << decimalText(*t) << "s\n" << std::flush;
        return;
    }
    std::string modifierText;
    // Two modifier names A and B print as " +A+B" after the key code.
    for (const auto name : recording_.keystrokes().back().modifiers.value_or(std::vector<ModifierName>{})) {
        modifierText += (modifierText.empty() ? " +" : "+") + std::string(toString(name));
    }
    services_.out << "  ↓ key " << key->code << modifierText << " @ " << decimalText(*t) << "s\n"
                  << std::flush;
}

void Recorder::tick() {
    // The quiet time counts only once the first key went down.
    if (!ended_ && recording_.started() && services_.clock.now() - lastEventTime_ > inactivityLimit) {
        finish();
    }
}

void Recorder::finish() {
    const auto& keystrokes = recording_.keystrokes();
    // Reached when finish is called before any key went down; tick never calls it then.
    if (keystrokes.empty()) {
        services_.err << "No keystrokes captured.\n";
        end(1);
        return;
    }
    KeySequenceDefinition definition;
    // The sequence is named after the file: "swipe.json" gives "swipe".
    definition.name = outputPath_.stem().string();
    definition.autoNamed = false;
    definition.minPauseBeforeFirstKeystroke = 0;
    // These timing values must stay in step with the defaults printed after saving.
    definition.maxPauseBetweenKeystrokes = 0.3;
    definition.minSequenceDuration = 0;
    definition.keystrokes = keystrokes;
    // The folder is not created: a path into a folder that does not exist is a mistake to report.
    const auto written = writeFileAtomically(outputPath_, definition.toText());
    if (!written) {
        services_.err << "ERROR saving sequence: " << written.error() << '\n';
        end(1);
        return;
    }
    services_.out << "\nSaved " << keystrokes.size() << " keystrokes → " << outputPath_.string()
                  << "\nDefaults written: maxPauseBetweenKeystrokes 0.3, minPauseBeforeFirstKeystroke 0, "
                     "minSequenceDuration 0.\nBind it in profile.json:\n  "
                  << exampleBinding(outputPath_) << '\n'
                  << std::flush;
    end(0);
}

void Recorder::end(int status) {
    // Set first, so a key event or check that still arrives while exit runs does nothing.
    ended_ = true;
    if (timer_) {
        services_.mainLoop.cancel(*timer_);
        // Cleared so the destructor does not cancel the same timer a second time.
        timer_.reset();
    }
    tap_.reset();
    // Exit may not return, so the timer and the tap are released before it.
    services_.exit(status);
}

} // namespace fw
