#pragma once

#include "base/Clock.h"
#include "base/TimerLoop.h"
#include "engine/KeystrokeRecording.h"
#include "platform/InputEvent.h"
#include "platform/InputTap.h"
#include "platform/Permissions.h"
#include "profiles/KeySequenceDefinition.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace fw {

// The "record" command-line mode: listens to the keyboard, prints every key-down and key-up as it comes, and
// after two seconds without one writes what was typed as a key-sequence file with the default timing limits
// and prints how to bind it. Modifier keys pressed alone are not recorded. Everything runs on the main loop.
class Recorder {
public:
    static constexpr double inactivityLimit = 2.0;
    static constexpr double checkInterval = 0.25;

    struct Services {
        const Clock& clock;
        TimerLoop& mainLoop;
        InputTap& taps;
        Permissions& permissions;
        std::ostream& out;
        std::ostream& err;
        // Ends the process with the status: 0 saved; 1 without the permission, without a tap, without a
        // keystroke or when the file cannot be written. The process entry's never returns.
        std::function<void(int status)> exit;
    };

    explicit Recorder(Services services)
        : services_(std::move(services)) {}
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts listening; the recording ends through exit. A relative path counts from the current folder.
    void run(const std::filesystem::path& outputPath);
    // Writes what was recorded, prints how to bind it and ends. Called after the quiet time; may be called
    // earlier to end the recording at once.
    void finish();

private:
    void capture(const InputEvent& event);
    void tick();
    void end(int status);

    Services services_;
    std::filesystem::path outputPath_;
    double lastEventTime_ = 0;
    KeystrokeRecording recording_;
    std::unique_ptr<InputTap::Handle> tap_;
    std::optional<TimerId> timer_;
    bool ended_ = false;
};

} // namespace fw
