#include "app/KeyEcho.h"

#include "base/FileIo.h"
#include "base/PrivateFile.h"
#include "log/TimeFormatter.h"
#include "profiles/ModifierName.h"
#include "profiles/ModifierSymbols.h"

#include <fmt/format.h>
#include <optional>
#include <ostream>
#include <vector>

namespace fw {

namespace {

constexpr double runFor = 4.5;
constexpr std::uint16_t command = 55, tab = 48, escape = 53, f19 = 80;
constexpr std::uint64_t commandFlag = ModifierFlags::command;

// Events of one step that follow each other without a pause, at their time after the start.
struct Burst {
    double at;
    std::optional<std::string> line;
    std::vector<KeyboardEvent> keys;
};

std::vector<Burst> steps() {
    return {
        {0.5, "A: posting plain F19 (kc=80) down/up…", {{f19, true, 0}, {f19, false, 0}}},
        {1.5,
         "B: posting Super held + Super+F19 down/up + Super up (switcher pattern)…",
         {{command, true, commandFlag}}},
        {1.52, std::nullopt, {{f19, true, commandFlag}, {f19, false, commandFlag}}},
        {1.62, std::nullopt, {{command, false, 0}}},
        // Command with Tab goes out as the keys that open the desktop's own switcher.
        {2.5,
         "C: posting REAL " + switcherKeys(switcherModifierFromEnvironment()) + " (kc=48), Esc-cancelled…",
         {{command, true, commandFlag}}},
        {2.52, std::nullopt, {{tab, true, commandFlag}, {tab, false, commandFlag}}},
        {2.82, std::nullopt, {{escape, true, commandFlag}, {escape, false, commandFlag}}},
        {2.87, std::nullopt, {{command, false, 0}}},
    };
}

} // namespace

KeyEcho::KeyEcho(Services services)
    : services_(std::move(services)) {}

KeyEcho::~KeyEcho() {
    for (const TimerId id : steps_) {
        services_.mainLoop.cancel(id);
    }
}

void KeyEcho::run(const std::filesystem::path& logFile) {
    if (auto opened = createPrivateFile(logFile)) {
        logFile_ = std::move(*opened);
    } else {
        services_.err << "key echo: " << opened.error() << "; echoing to standard output only\n"
                      << std::flush;
    }
    if (!services_.permissions.isTrusted()) {
        emit("needs Accessibility (run the installed app once first)");
        services_.exit(1);
        return;
    }
    const InputTap::Options options{eventMask({InputEventType::keyDown}), InputTap::Mode::listenOnly};
    tap_ = services_.taps.create(options, services_.mainLoop, [this](const InputEvent& event) {
        emit(echoLine(services_.now(), event));
        return false;
    });
    if (!tap_) {
        emit("cannot create listen tap");
        services_.exit(1);
        return;
    }
    tap_->setEnabled(true);
    scheduleSteps();
}

std::string KeyEcho::echoLine(std::chrono::system_clock::time_point time, const InputEvent& event) {
    return fmt::format("[{}] keyDown kc={} flags=0x{:x} src=0x{:x}", timeFormatter(time), event.keyCode,
                       event.flags, event.sourceUserData);
}

void KeyEcho::emit(const std::string& line) {
    services_.out << line << "\n" << std::flush;
    if (logFile_) {
        writeAll(logFile_.get(), line + "\n"); // a failed write leaves the line on standard output alone
    }
}

void KeyEcho::scheduleSteps() {
    for (Burst& burst : steps()) {
        const double at = burst.at;
        steps_.push_back(services_.mainLoop.scheduleOnce(at, [this, burst = std::move(burst)] {
            if (burst.line) {
                emit(*burst.line);
            }
            for (const KeyboardEvent& key : burst.keys) {
                services_.keys.post(key); // one the system cannot make is skipped
            }
        }));
    }
    steps_.push_back(services_.mainLoop.scheduleOnce(runFor, [this] { services_.exit(0); }));
}

} // namespace fw
