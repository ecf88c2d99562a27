#pragma once

#include "actions/Actions.h"
#include "base/TimerLoop.h"
#include "engine/SenderIdentityCache.h"
#include "log/EventLog.h"
#include "platform/DeviceRegistry.h"
#include "platform/InputEvent.h"
#include "platform/InputTap.h"
#include "platform/Pointer.h"
#include "platform/SystemPreferences.h"
#include "profiles/ActionSpec.h"
#include "profiles/HUDConfig.h"
#include "profiles/MergedBindings.h"
#include "profiles/MouseFireMode.h"
#include "profiles/ProfileBinding.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fw {

// Fires the mouse-button bindings: a button of a regular mouse pressed once or several times in quick
// succession, with an exact set of modifiers held, optionally only on one mouse. It answers synchronously
// whether an event is dropped. A press that may be the first of a multi-click is held back for one
// double-click interval: then the single-click binding fires, or the swallowed click is put back by posting
// an identical one. Every wiring builds a new engine; make it with std::make_shared, since its timers hold
// it only weakly and fire into nothing once it is gone.
//
// Events and timers run on the "event-tap" loop, one at a time. The pending timers alone are also reached
// from the main thread, when the engine stops, and have a lock of their own.
class MouseEngine : public std::enable_shared_from_this<MouseEngine> {
public:
    // One enabled mouse-button binding: what a click is compared against, referring to the merged binding it
    // was made from, which the engine keeps alive, for the rest.
    struct Binding {
        std::int64_t clicks = 1;
        std::uint64_t flags = 0;              // the exact modifiers to hold
        std::optional<std::string> deviceKey; // match key of the one mouse; none for any mouse
        MouseFireMode fireMode = MouseFireMode::wait;
        bool suppress = true;                   // the clicks it fires on are dropped
        const ProfileBinding* source = nullptr; // never null: its trigger, action and message

        // "double-click button 2 (command+option)". Made when shown.
        std::string label() const;
    };

    struct Services {
        Actions& actions; // runs what fires, and posts the clicks put back
        const Pointer& pointer;
        DeviceRegistry& registry;
        TimerLoop& loop; // the "event-tap" loop
        EventLog& log;
        // Asked at each click that waits for a further one, on the "event-tap" loop, so that a change of the
        // desktop's speed applies from the next click on.
        std::function<double()> doubleClickInterval = [] { return defaultDoubleClickInterval; };
    };

    static constexpr double defaultDoubleClickInterval = 0.5;

    // The merged bindings in priority order, never null, kept for as long as the engine refers to them; every
    // binding but an enabled mouse-button one with a button of 0 or more and at least one click is left out.
    MouseEngine(std::shared_ptr<const MergedBindings> bindings, Services services);
    // Its pending clicks neither fire nor come back.
    ~MouseEngine();
    MouseEngine(const MouseEngine&) = delete;
    MouseEngine& operator=(const MouseEngine&) = delete;

    // The engine in force; none until the first wiring, which counts as an engine without bindings. A reader
    // keeps its own reference for the duration of one event, so a rewiring never frees the engine under it.
    static std::shared_ptr<MouseEngine> shared() { return shared_.load(); }
    static void setShared(std::shared_ptr<MouseEngine> engine) { shared_.store(std::move(engine)); }

    // Set by the editor while it detects a button: presses pass and nothing fires.
    static inline std::atomic<bool> captureMode{false};

    // The system's double-click speed, in seconds: the user's "com.apple.mouse.doubleClickThreshold" when it
    // is a positive number, else defaultDoubleClickInterval.
    static double doubleClickInterval(const SystemPreferences& preferences);

    // Event-tap loop. True when the event is to be dropped: button downs and ups of every button.
    bool handle(const InputEvent& event);

    // Any thread: no pending click fires or comes back any more.
    void cancelPending();

    // The buttons with their modifiers whose presses a binding may drop.
    std::vector<InputTap::Swallowable::Press> swallowableButtons() const;

    // The bindings by button number (0 left, 1 right, 2 middle, ...), each list in priority order.
    const std::map<std::int64_t, std::vector<Binding>>& byButton() const { return byButton_; }

private:
    using Work = std::function<void(MouseEngine&)>;
    struct Pending {
        std::uint64_t serial = 0;
        TimerId timer{};
    };

    bool handleDown(std::int64_t button, const std::vector<Binding>& candidates, const InputEvent& event);
    // Runs work one double-click interval from now unless a press of the button comes first.
    void schedule(std::int64_t button, Work work);
    // Forgets the button's pending timer; true when it was still pending.
    bool takePending(std::int64_t button, std::optional<std::uint64_t> serial);
    void fire(const Binding& binding);
    // At the pointer, which has not moved far in one double-click interval.
    void repost(std::int64_t button, std::int64_t clicks, std::uint64_t flags);

    static inline std::atomic<std::shared_ptr<MouseEngine>> shared_;

    Services services_;
    std::shared_ptr<const MergedBindings> bindings_; // what byButton_ refers to
    std::map<std::int64_t, std::vector<Binding>> byButton_;
    SenderIdentityCache identityCache_;
    std::set<std::int64_t> suppressedButtons_; // their press was dropped, so their release is dropped too
    std::mutex pendingLock_;                   // guards pending_ and lastSerial_
    std::map<std::int64_t, Pending> pending_;  // at most one timer per button
    std::uint64_t lastSerial_ = 0;
};

} // namespace fw
