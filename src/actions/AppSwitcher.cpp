/*
 * Defers trigger and the device and engine notices to the main queue, where opening, stepping,
 * committing and cancelling run one after another. Opening sets isOpen_ under tabLock_, holds
 * Command down and posts Tab; each step posts another Tab and restarts the single auto-commit
 * timer. postTab counts each Tab it posts, so shouldSwallowTabDown on the tap thread lets that
 * many Tab-downs pass and drops the rest. Commit releases Command and cancel posts Escape first;
 * both cancel the timer and end in closed(), which clears the shared state.
 */
#include "actions/AppSwitcher.h"

#include "profiles/ModifierName.h"
#include "profiles/SharedInstance.h"

#include <chrono>
#include <string>

namespace fw {

namespace {

using std::chrono::milliseconds;

constexpr std::uint64_t commandFlags = ModifierFlags::command;
constexpr std::uint64_t commandShiftFlags = ModifierFlags::command | ModifierFlags::shift;

// With a device kind the open line names its label followed by "fingers lift"; without one, it
// names the idle commit of autoCommitDelay.
std::string holdingText(std::optional<DeviceKind> holdBy) {
    return holdBy ? std::string(label(*holdBy)) + " fingers lift" : "1.5s idle";
}

} // namespace

AppSwitcher::AppSwitcher(TimerLoop& mainQueue, EventPoster& poster, EventLog& log, Pause& pause)
    : mainQueue_(mainQueue)
    , keys_(poster)
    , log_(log)
    , pause_(pause) {}

AppSwitcher::~AppSwitcher() {
    cancelAutoCommit();
}

AppSwitcher& AppSwitcher::shared() {
    return SharedInstance<AppSwitcher>::get();
}

void AppSwitcher::setShared(AppSwitcher& switcher) {
    SharedInstance<AppSwitcher>::set(switcher);
}

void AppSwitcher::trigger(std::optional<DeviceKind> from, SwitcherReentry whenOpen,
                          SwitcherOpenSelect openSelects) {
    mainQueue_.post([this, from, whenOpen, openSelects] { handleTrigger(from, whenOpen, openSelects); });
}

void AppSwitcher::deviceAllFingersLifted(DeviceKind kind) {
    mainQueue_.post([this, kind] { commitIfHeldBy(kind); });
}

void AppSwitcher::deviceRemoved(DeviceKind kind) {
    mainQueue_.post([this, kind] { commitIfHeldBy(kind); });
}

void AppSwitcher::engineStopped() {
    mainQueue_.post([this] {
        if (isOpen()) {
            commitNow();
        }
    });
}

bool AppSwitcher::shouldSwallowTabDown() {
    {
        std::lock_guard guard(tabLock_);
        if (!isOpen_) {
            return false;
        }
        // Each counted Tab is spent once: with two counted, the first two Tab-downs pass and a
        // third is swallowed.
        if (expectedTabDowns_ >= 1) {
            --expectedTabDowns_;
            return false;
        }
    }
    // Any other Tab while the switcher is held would move the selection a second time. The line is logged
    // from the main queue, outside the switcher's lock, so the tap never waits on the log.
    mainQueue_.post([this] { log_.append("App switcher: swallowed duplicate Tab"); });
    return true;
}

void AppSwitcher::handleTrigger(std::optional<DeviceKind> from, SwitcherReentry whenOpen,
                                SwitcherOpenSelect openSelects) {
    if (!isOpen()) {
        openNow(from, openSelects);
        return;
    }
    // Already open: next and prev post another Tab, ignore only logs, and restart cancels, pauses
    // 30 ms and opens afresh.
    switch (whenOpen) {
    case SwitcherReentry::next:
        step(false);
        break;
    case SwitcherReentry::prev:
        step(true);
        break;
    case SwitcherReentry::ignore:
        log_.append("App switcher: trigger ignored (already open)");
        break;
    case SwitcherReentry::restart:
        cancelNow();
        pause_.wait(milliseconds(30));
        openNow(from, openSelects);
        break;
    }
}

void AppSwitcher::openNow(std::optional<DeviceKind> holdBy, SwitcherOpenSelect selecting) {
    {
        std::lock_guard guard(tabLock_);
        // A repeated open is dropped, and the Tab count starts from zero for this opening.
        if (isOpen_) {
            return;
        }
        isOpen_ = true;
        expectedTabDowns_ = 0;
    }
    holdingDevice_ = holdBy;
    log_.append("App switcher: open (selecting " + std::string(toString(selecting)) + ") — holding until " +
                holdingText(holdBy));
    keys_.post(KeyboardEvent{cmdKey, true, commandFlags});
    pause_.wait(milliseconds(20));
    // The system switcher opens with the previous application selected.
    postTab(commandFlags);
    if (selecting == SwitcherOpenSelect::current) {
        // Back to the current application: opening only shows the switcher, and every step is explicit.
        pause_.wait(milliseconds(20));
        postTab(commandShiftFlags);
    }
    // Arms the commit timer: 10 s when a device holds the switcher, 1.5 s otherwise.
    scheduleAutoCommit();
}

void AppSwitcher::step(bool backward) {
    log_.append(backward ? "App switcher: prev" : "App switcher: next");
    postTab(backward ? commandShiftFlags : commandFlags);
    scheduleAutoCommit();
}

void AppSwitcher::commitNow() {
    log_.append("App switcher: commit");
    // The pending auto-commit is cancelled before Command goes up; closed() then clears the open
    // flag, the Tab count and the holding device.
    cancelAutoCommit();
    // Releasing Command makes the system switch to the selected application.
    keys_.post(KeyboardEvent{cmdKey, false, 0});
    closed();
}

void AppSwitcher::cancelNow() {
    log_.append("App switcher: cancel");
    cancelAutoCommit();
    // Escape closes the system switcher without switching.
    keys_.post(KeyboardEvent{escKey, true, commandFlags});
    keys_.post(KeyboardEvent{escKey, false, commandFlags});
    keys_.post(KeyboardEvent{cmdKey, false, 0});
    closed();
}

void AppSwitcher::commitIfHeldBy(DeviceKind kind) {
    // Only a switcher opened by that device kind commits; one opened by a key has no holding
    // device and ignores finger lifts.
    if (isOpen() && holdingDevice_ == kind) {
        commitNow();
    }
}

void AppSwitcher::closed() {
    std::lock_guard guard(tabLock_);
    isOpen_ = false;
    expectedTabDowns_ = 0;
    holdingDevice_.reset();
}

void AppSwitcher::scheduleAutoCommit() {
    // Replacing the previous timer makes every step restart the countdown: a key-opened switcher
    // stepped at 1.0 s commits at 2.5 s.
    cancelAutoCommit();
    const bool held = holdingDevice_.has_value();
    autoCommit_ = mainQueue_.scheduleOnce(held ? heldCommitDelay : autoCommitDelay, [this, held] {
        // Cleared first, so the cancelAutoCommit inside commitNow finds no timer to cancel.
        autoCommit_.reset();
        if (!isOpen()) {
            return;
        }
        if (held) {
            log_.append("App switcher: " + std::string(label(*holdingDevice_)) +
                        " fingers not reported lifted within 10s");
        }
        commitNow();
    });
}

void AppSwitcher::cancelAutoCommit() {
    if (autoCommit_) {
        mainQueue_.cancel(*autoCommit_);
        autoCommit_.reset();
    }
}

void AppSwitcher::postTab(std::uint64_t flags) {
    {
        std::lock_guard guard(tabLock_);
        ++expectedTabDowns_;
    }
    keys_.post(KeyboardEvent{tabKey, true, flags});
    keys_.post(KeyboardEvent{tabKey, false, flags});
}

bool AppSwitcher::isOpen() const {
    std::lock_guard guard(tabLock_);
    return isOpen_;
}

} // namespace fw
