#pragma once

#include "base/Clock.h"
#include "base/Executor.h"
#include "engine/DeviceState.h"
#include "engine/PalmLimits.h"
#include "engine/SenderIdentityCache.h"
#include "engine/TouchActions.h"
#include "engine/TouchBindings.h"
#include "engine/TouchCapture.h"
#include "engine/TouchGeometry.h"
#include "log/EventLog.h"
#include "platform/DeviceRegistry.h"
#include "platform/MultitouchSource.h"
#include "profiles/DeviceKind.h"
#include "profiles/InputDeviceRef.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Turns the contact frames of every registered multitouch device into gestures, fires their bindings,
// attributes physical clicks to a device and finger count, and serves the editor's touch-device capture.
//
// One non-recursive lock guards the device table, every device state, the tables, the capture and the
// held-back click. It is held for each whole frame (multitouch thread), each query and click (event-tap
// thread) and each registration and capture change (main thread). Under it the recogniser writes activity-log
// lines and calls TouchActions, which only queue work and never call back; capture callbacks are posted to
// the main queue, never run under it.
//
// The members are defined by area: frames, queries and capture in Recognizer.cpp, palm rejection in
// PalmRejection.cpp, the gestures in TouchRecognition.cpp, firing and clicks in TouchFiring.cpp.
class Recognizer final : public TouchCapture {
public:
    // clock: the time of every frame, query and click. mainQueue: where capture callbacks run. registry:
    // identifies the senders of clicks.
    Recognizer(const Clock& clock, Executor& mainQueue, EventLog& log, TouchActions& actions,
               DeviceRegistry& registry);
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // The process's recogniser, installed by the composition root before any device is registered.
    static Recognizer& shared();
    static void setShared(Recognizer* recognizer);

    // Main thread. A device's state lives as long as the process; registering a handle again starts afresh.
    void registerDevice(MultitouchDevice device, DeviceKind kind, std::optional<InputDeviceRef> deviceRef);
    // Main thread, at every wiring: the touch tables and palm limits in force from the next frame on.
    void install(TouchBindings bindings, PalmLimits palm);

    // Multitouch thread: one contact frame of a device. Frames of devices never registered are ignored.
    void handleFrame(MultitouchDevice deviceKey, std::span<const MTTouch> touches);

    // Event-tap thread. Whether a device of the kind has a finger count down that a swipe is bound for, or
    // has fired with fingers still down.
    bool touchStateActive(DeviceKind kind);
    // As touchStateActive, and for 0.3 seconds after a device of the kind was last active.
    bool isSuppressing(DeviceKind kind);
    // Whether a device of the kind with fingers down has fired, or has a left or right swipe bound for its
    // finger count.
    bool wantsHorizontalCapture(DeviceKind kind);

    // Event-tap thread: a left-button press (senderID 0 when the event names no sender) and any release.
    void handleClick(std::uint64_t senderID);
    void handleClickRelease();

    // Main thread: delivers the device of the next touch of a device of the kind (any kind when none) to
    // capture, on the main queue; a touch of another kind is reported once to onWrongKind. Until the fingers
    // of the delivered touch lift, or until cancelled, no touch binding fires. Arming again replaces both
    // callbacks without calling them.
    void captureNextTouch(std::optional<DeviceKind> kind, WrongKindCallback onWrongKind,
                          CaptureCallback capture) override;
    // Main thread: drops an armed capture; a delivered one keeps silencing bindings until its fingers lift.
    void cancelTouchCapture() override;
    bool touchCaptureActive() const;

private:
    // A physical click held back until the button is released, in case a force click takes its place.
    struct PendingClick {
        std::int64_t fingers = 0;
        DeviceKind kind = DeviceKind::trackpad;
        std::optional<std::string> key;
    };

    // The working lists of the frame being handled; they live in scratch storage reused by every frame.
    struct Frame {
        DeviceState& state;
        double now = 0;
        TouchList active;  // contacts touching the surface, in the frame's order
        TouchList counted; // the active contacts with a landing time in fingerDown
        std::int64_t n = 0;
    };

    // Frames (Recognizer.cpp).
    void forgetLifted(Frame& frame);
    // Reports a pending capture; true when the frame ends a delivered or cancelled capture's silence.
    bool deliverCapture(const Frame& frame);
    // The gestures of a frame, in their order.
    void recognise(const Frame& frame);
    void streamLiveSwipe(const Frame& frame);
    void trackEpisode(const Frame& frame);
    void noteActivity(DeviceKind kind, double now);
    void changeFingerCount(const Frame& frame);
    bool touchStateActiveHeld(DeviceKind kind) const;
    // An activity-log line beginning with the device's label ("Trackpad: ", "Magic Mouse: ").
    void log(DeviceKind kind, std::string_view message);

    // Palm rejection (PalmRejection.cpp).
    void rejectOutliers(const Frame& frame);
    void admit(const Frame& frame);
    void markPalm(DeviceState& state, const MTTouch& touch, std::string_view reason);
    void logTouchDown(const Frame& frame, const MTTouch& touch);

    // Recognition (TouchRecognition.cpp).
    void recogniseTipTap(const Frame& frame);
    void recogniseTap(const Frame& frame);
    void recogniseForceClick(const Frame& frame);
    void recognisePinches(const Frame& frame);
    void recogniseLongTouch(const Frame& frame);
    void recogniseSwipe(const Frame& frame);
    void startLiveSwipe(const Frame& frame, Gesture direction, MTPoint centroid, const BoundAction& bound);

    // Firing and clicks (TouchFiring.cpp). Each perform operation describes the gesture, looks its binding
    // up with the device's match key and fires it.
    void fire(const std::string& description, DeviceKind kind, const BoundAction* bound, bool printUnbound);
    // The gestures keyed by kind and finger count alone, logged as unbound when nothing is bound.
    void performPlain(const TouchBindings::Table<BoundAction>& table, std::string_view gesture,
                      std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performAction(Gesture direction, std::int64_t fingers, DeviceKind kind,
                       const std::optional<std::string>& key);
    void performTap(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performClick(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performForceClick(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performTipTap(std::int64_t fingers, TipTapSide side, DeviceKind kind,
                       const std::optional<std::string>& key, bool sticky);
    void performPinch(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performPinchOut(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performLongTouch(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    void performTouchTop(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key);
    // The device a press came from; none when no touch surface made it.
    DeviceState* clickedDevice(std::uint64_t senderID);

    const Clock& clock_;
    Executor& mainQueue_;
    EventLog& log_;
    TouchActions& actions_;

    mutable std::mutex lock_; // guards every member below and every DeviceState
    std::map<MultitouchDevice, DeviceState> devices_;
    std::map<DeviceKind, double> lastActive_;
    CaptureCallback touchCapture_;
    std::optional<DeviceKind> touchCaptureKind_;
    WrongKindCallback touchCaptureWrongKind_;
    bool touchCaptureActive_ = false; // while set, no touch binding fires
    std::optional<PendingClick> pendingClick_;
    SenderIdentityCache clickIdentityCache_;
    TouchBindings bindings_;
    PalmLimits palm_;
    // Scratch lists of the frame being handled, kept to spare the multitouch thread an allocation per frame.
    std::vector<const MTTouch*> active_, counted_, candidates_, group_;
};

} // namespace fw
