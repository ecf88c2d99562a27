#pragma once

#include "editor/model/ChangeNotifier.h"
#include "engine/CapturePause.h"
#include "engine/KeystrokeRecording.h"
#include "platform/InputTap.h"
#include "profiles/InputDeviceRef.h"
#include "profiles/KeySequenceDefinition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

class Clock;
class DeviceRegistry;
class Executor;

// Records a live rhythm of keystrokes anywhere in the session for the key-sequence editor: every press and
// release of a key, a modifier or a media key becomes a keystroke timed in milliseconds from the first press,
// and the keyboard of that first press is remembered. Other applications receive the keys as usual; the key
// engine is paused meanwhile and the program's own windows do not see the keys. Recording runs until stop().
// One per open sequence sheet. Main thread.
class SequenceRecorder {
public:
    enum Change : std::uint32_t {
        KeystrokesChanged = 1u << 0,
        RecordingChanged = 1u << 1,
        FailedChanged = 1u << 2,
        CapturedDeviceChanged = 1u << 3,
    };

    struct Services {
        InputTap& tap;
        Executor& mainQueue;
        const Clock& clock;
        DeviceRegistry& devices;
        // Keeps the program's own windows from seeing key presses and releases while the returned token
        // lives; may be empty.
        std::function<std::shared_ptr<void>()> swallowLocalKeys;
    };

    explicit SequenceRecorder(Services services);
    // Stops: the tap's callback can never reach a recorder that is gone.
    ~SequenceRecorder();
    SequenceRecorder(const SequenceRecorder&) = delete;
    SequenceRecorder& operator=(const SequenceRecorder&) = delete;

    // Empties the list and starts listening; failed() when the session refuses the tap. Nothing while
    // recording.
    void start();
    // Stops listening; the list, the device and the timings stay. Nothing while idle.
    void stop();

    // The current or last recording's keystrokes, in the order of their presses.
    const std::vector<SequenceKeystroke>& keystrokes() const { return recording_.keystrokes(); }
    bool recording() const { return tap_ != nullptr; }
    // The last start() could not listen (no permission, no input devices).
    bool failed() const { return failed_; }
    // The device of the recording's first press; none when it has no identity.
    const std::optional<InputDeviceRef>& capturedDevice() const { return capturedDevice_; }

    [[nodiscard]] ChangeNotifier::Subscription subscribe(ChangeNotifier::Observer observer) {
        return notifier_.subscribe(std::move(observer));
    }

private:
    std::unique_ptr<InputTap::Handle> listen(std::weak_ptr<int> session);
    void capture(const InputEvent& event, double now);

    Services services_;
    ChangeNotifier notifier_;
    KeystrokeRecording recording_;
    bool failed_ = false;
    std::optional<InputDeviceRef> capturedDevice_;
    std::optional<CapturePause> pause_;
    std::shared_ptr<void> localKeys_;
    std::unique_ptr<InputTap::Handle> tap_;
    // Lives as long as one recording: events still queued when it ends find it gone and are dropped.
    std::shared_ptr<int> session_;
};

} // namespace fw
