#include "engine/Recorder.h"

#include "base/AtomicFile.h"
#include "base/DecimalText.h"
#include "base/JsonText.h"
#include "engine/ConsumerKey.h"

#include <cmath>
#include <fmt/format.h>
#include <system_error>

namespace fw {

namespace {

struct Key {
    std::int64_t code = 0;
    bool down = false;
};

// The key an event presses or releases; nothing for repeats and everything else.
std::optional<Key> keyOf(const InputEvent& event) {
    switch (event.type) {
    case InputEventType::systemDefined: {
        const auto media =
            ConsumerKey::decode(static_cast<std::int64_t>(event.type), event.subtype, event.data1);
        if (!media || media->isRepeat) {
            return std::nullopt;
        }
        return Key{media->code, media->isDown};
    }
    case InputEventType::keyDown:
    case InputEventType::keyUp:
        if (event.autorepeat) {
            return std::nullopt;
        }
        return Key{event.keyCode, event.type == InputEventType::keyDown};
    default:
        return std::nullopt;
    }
}

// In the order a key-sequence file lists them.
std::vector<ModifierName> modifiersOf(std::uint64_t flags) {
    std::vector<ModifierName> names;
    for (const auto name :
         {ModifierName::command, ModifierName::shift, ModifierName::control, ModifierName::option}) {
        if ((flags & modifierFlag(name)) != 0) {
            names.push_back(name);
        }
    }
    return names;
}

// Seconds to the nearest millisecond, halves away from zero.
double millisecondTime(double seconds) {
    return std::round(seconds * 1000) / 1000;
}

// The one-line binding that uses the file, members in the order people read them.
std::string exampleBinding(const std::filesystem::path& file) {
    return R"({"trigger": {"type": "keySequence", "file": )" + writeCompactJson(file.filename().string()) +
           R"(}, "action": {"type": "missionControl"}})";
}

} // namespace

Recorder::~Recorder() {
    if (timer_) {
        services_.mainLoop.cancel(*timer_);
    }
}

void Recorder::run(const std::filesystem::path& outputPath) {
    std::error_code error;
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
    timer_ = services_.mainLoop.scheduleRepeating(checkInterval, checkInterval, [this] { tick(); });
}

void Recorder::capture(const InputEvent& event) {
    const auto key = keyOf(event);
    if (ended_ || !key) {
        return;
    }
    const double now = services_.clock.now();
    double t = 0;
    if (t0_) {
        lastEventTime_ = now;
        t = millisecondTime(now - *t0_);
        if (!key->down) {
            if (const auto open = openDowns_.find(key->code); open != openDowns_.end()) {
                keystrokes_[open->second].upAt = t;
                openDowns_.erase(open);
            }
            services_.out << "  ↑ key " << key->code << " @ " << decimalText(t) << "s\n" << std::flush;
            return;
        }
    } else {
        // A key released before the recording started is no part of it.
        if (!key->down) {
            return;
        }
        t0_ = now;
        lastEventTime_ = now;
    }
    auto modifiers = modifiersOf(event.flags);
    std::string modifierText;
    for (const auto name : modifiers) {
        modifierText += (modifierText.empty() ? " +" : "+") + std::string(toString(name));
    }
    openDowns_[key->code] = keystrokes_.size();
    keystrokes_.push_back({key->code, modifiers.empty() ? std::nullopt : std::optional(std::move(modifiers)),
                           t, std::nullopt, true});
    services_.out << "  ↓ key " << key->code << modifierText << " @ " << decimalText(t) << "s\n"
                  << std::flush;
}

void Recorder::tick() {
    // The quiet time counts only once the first key went down.
    if (!ended_ && t0_ && services_.clock.now() - lastEventTime_ > inactivityLimit) {
        finish();
    }
}

void Recorder::finish() {
    if (keystrokes_.empty()) {
        services_.err << "No keystrokes captured.\n";
        end(1);
        return;
    }
    KeySequenceDefinition definition;
    definition.name = outputPath_.stem().string();
    definition.autoNamed = false;
    definition.minPauseBeforeFirstKeystroke = 0;
    definition.maxPauseBetweenKeystrokes = 0.3;
    definition.minSequenceDuration = 0;
    definition.keystrokes = keystrokes_;
    // The folder is not created: a path into a folder that does not exist is a mistake to report.
    const auto written = writeFileAtomically(outputPath_, definition.toText());
    if (!written) {
        services_.err << "ERROR saving sequence: " << written.error() << '\n';
        end(1);
        return;
    }
    services_.out << "\nSaved " << keystrokes_.size() << " keystrokes → " << outputPath_.string()
                  << "\nDefaults written: maxPauseBetweenKeystrokes 0.3, minPauseBeforeFirstKeystroke 0, "
                     "minSequenceDuration 0.\nBind it in profile.json:\n  "
                  << exampleBinding(outputPath_) << '\n'
                  << std::flush;
    end(0);
}

void Recorder::end(int status) {
    ended_ = true;
    if (timer_) {
        services_.mainLoop.cancel(*timer_);
        timer_.reset();
    }
    tap_.reset();
    services_.exit(status);
}

} // namespace fw
