/*
 * Runs a listen-only input tap while recording and turns each key event into a keystroke of the
 * recording. The tap's callback only posts the event to the main queue; capture runs there, gated
 * by a session token that start() creates and stop() drops. The capture pause and the local-key
 * token are held for as long as the tap exists. Each change is reported in a single notify call
 * carrying a bitmask.
 */
#include "editor/model/SequenceRecorder.h"

#include "base/Clock.h"
#include "base/Executor.h"
#include "engine/DeviceIdentity.h"

namespace fw {

SequenceRecorder::SequenceRecorder(Services services)
    : services_(std::move(services)) {}

SequenceRecorder::~SequenceRecorder() {
    stop();
}

void SequenceRecorder::start() {
    if (recording()) {
        return;
    }
    // The old state is read before clearing so that only real changes are reported. For example, a
    // start that succeeds after a failed one reports FailedChanged and RecordingChanged.
    const bool hadDevice = capturedDevice_.has_value();
    const bool hadKeystrokes = !keystrokes().empty();
    const bool wasFailed = failed_;
    recording_.clear();
    capturedDevice_.reset();
    // A new token for each recording: events posted by an earlier recording hold a weak reference
    // to the earlier token and are dropped.
    auto session = std::make_shared<int>();
    tap_ = listen(session);
    // tap_ doubles as the recording flag, so a refused tap leaves the recorder idle and failed.
    failed_ = tap_ == nullptr;
    std::uint32_t changed = (hadKeystrokes ? KeystrokesChanged : 0u) |
                            (hadDevice ? CapturedDeviceChanged : 0u) |
                            (wasFailed != failed_ ? FailedChanged : 0u);
    if (tap_) {
        // The token is kept only when the tap exists; otherwise it dies with this scope.
        session_ = std::move(session);
        tap_->setEnabled(true);
        pause_.emplace(CapturePause::Engine::key, services_.tap);
        if (services_.swallowLocalKeys) {
            localKeys_ = services_.swallowLocalKeys();
        }
        changed |= RecordingChanged;
    }
    if (changed != 0) {
        notifier_.notify(changed);
    }
}

std::unique_ptr<InputTap::Handle> SequenceRecorder::listen(std::weak_ptr<int> session) {
    const InputTap::Options options{eventMask({InputEventType::keyDown, InputEventType::keyUp,
                                               InputEventType::flagsChanged, InputEventType::systemDefined}),
                                    InputTap::Mode::listenOnly};
    // The event is recorded one turn later, on the main queue, and only while its recording still runs: an
    // observer may stop the recorder, which removes the tap, and that must not happen inside its callback.
    return services_.tap.create(options, services_.mainQueue,
                                [this, session = std::move(session), &queue = services_.mainQueue,
                                 &clock = services_.clock](const InputEvent& event) {
                                    // The time is taken when the tap sees the event, not when the
                                    // posted task runs, so queue delay does not skew the timings.
                                    const double now = clock.now();
                                    queue.post([this, session, event, now] {
                                        if (session.lock()) {
                                            capture(event, now);
                                        }
                                    });
                                    return false;
                                });
}

void SequenceRecorder::stop() {
    if (!recording()) {
        return;
    }
    // The tap goes first so no new event is posted; dropping the session then discards any event
    // already queued.
    tap_.reset();
    session_.reset();
    localKeys_.reset();
    pause_.reset();
    notifier_.notify(RecordingChanged);
}

void SequenceRecorder::capture(const InputEvent& event, double now) {
    const auto key = keyTransition(event);
    if (!key) {
        return;
    }
    // Computed before add(), which may start the recording, to tell whether this press is the one
    // that begins it.
    const bool first = key->down && !recording_.started();
    // An event the recording rejects changes nothing and notifies no one.
    if (!recording_.add(*key, now)) {
        return;
    }
    std::uint32_t changed = KeystrokesChanged;
    // Once per recording: a later press from a known keyboard does not make up for an unknown first one.
    if (first && event.senderID != 0) {
        // start() already reset the device, so an unresolved first press leaves it empty and the
        // flag clear for the whole recording.
        capturedDevice_ = DeviceIdentity::resolve(services_.devices, event.senderID);
        if (capturedDevice_) {
            changed |= CapturedDeviceChanged;
        }
    }
    notifier_.notify(changed);
}

} // namespace fw
