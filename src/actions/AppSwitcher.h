#pragma once

#include "actions/KeyEventSource.h"
#include "actions/Pause.h"
#include "base/TimerLoop.h"
#include "log/EventLog.h"
#include "profiles/DeviceKind.h"
#include "profiles/SwitcherOpenSelect.h"
#include "profiles/SwitcherReentry.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace fw {

// Drives the system's own application switcher with posted keys: Command goes down, Tab steps, and Command
// comes up to switch. A switcher opened by a touch gesture stays open until the fingers of that kind of
// device lift; one opened by a key, a key sequence or a mouse button commits after a short idle time. It
// never leaves Command held: it also commits when the engine stops, when the holding device goes away, and
// when a held switcher hears nothing of the fingers for a long while.
//
// The public calls may come from any thread; the work runs on the main queue. Posted keys that cannot be
// posted are skipped and the switcher carries on as if they had been. The switcher must outlive the work it
// posts (the process keeps it to the end).
class AppSwitcher {
public:
    static constexpr double autoCommitDelay = 1.5;
    // A held switcher whose fingers-lifted report never comes (a lost frame, a device that stopped talking)
    // commits after this long without a step.
    static constexpr double heldCommitDelay = 10;
    static constexpr std::uint16_t cmdKey = 0x37;
    static constexpr std::uint16_t tabKey = 0x30;
    static constexpr std::uint16_t escKey = 0x35;

    AppSwitcher(TimerLoop& mainQueue, EventPoster& poster, EventLog& log, Pause& pause);
    ~AppSwitcher();
    AppSwitcher(const AppSwitcher&) = delete;
    AppSwitcher& operator=(const AppSwitcher&) = delete;

    // The process's switcher, installed once by the composition root before any engine runs: the event tap
    // and the touch recogniser reach it here.
    static AppSwitcher& shared();
    static void setShared(AppSwitcher& switcher);

    // from: the kind of touch device that fired; none for keys, key sequences and mouse buttons.
    void trigger(std::optional<DeviceKind> from, SwitcherReentry whenOpen, SwitcherOpenSelect openSelects);
    // The same from the main thread, at once: no turn of the queue more for a caller already on it.
    void handleTrigger(std::optional<DeviceKind> from, SwitcherReentry whenOpen,
                       SwitcherOpenSelect openSelects);
    // The last finger of a device of that kind lifted.
    void deviceAllFingersLifted(DeviceKind kind);
    // A device of that kind went away: its fingers will never be reported lifted.
    void deviceRemoved(DeviceKind kind);
    void engineStopped();

    // Event-tap thread, for every Tab key-down before anything else sees it: true when it is to be dropped,
    // because the switcher is open and this Tab is not one it posted. Takes only the switcher's own lock.
    bool shouldSwallowTabDown();

private:
    // Main thread, all of them.
    void openNow(std::optional<DeviceKind> holdBy, SwitcherOpenSelect selecting);
    void step(bool backward);
    void commitNow();
    void cancelNow();
    void commitIfHeldBy(DeviceKind kind);
    void closed();
    void scheduleAutoCommit();
    void cancelAutoCommit();
    // Counts the Tab as expected before posting it, so the tap finds it counted whenever it comes by.
    void postTab(std::uint64_t flags);
    bool isOpen() const;

    TimerLoop& mainQueue_;
    KeyEventSource keys_;
    EventLog& log_;
    Pause& pause_;

    mutable std::mutex tabLock_; // guards isOpen_ and expectedTabDowns_
    bool isOpen_ = false;
    std::int64_t expectedTabDowns_ = 0;

    // Main thread only.
    std::optional<DeviceKind> holdingDevice_;
    std::optional<TimerId> autoCommit_;
};

} // namespace fw
