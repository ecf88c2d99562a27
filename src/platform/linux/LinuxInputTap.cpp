/*
 * Makes the input taps of a Linux session and keeps the state they share. create takes the evdev
 * path when evdev input was given and the X path otherwise, and any failure goes through fail,
 * which logs only once. X taps share one roster and its lock. Through the roster, desktop
 * shortcuts and grab releases reach the taps already made and those made later. releaseGrabs and
 * retakeGrabs both go through setGrabsReleased, which tells the relays, sets the stop flag that
 * keeps the desktop's shortcuts lifted, and marks the roster.
 */
#include "platform/linux/LinuxInputTap.h"

#include "platform/linux/evdev/EvdevInputTap.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

LinuxInputTap::LinuxInputTap(EventLog& log, X11Display display, PostedInputLedger& ledger,
                             std::optional<EvdevInput> evdev, std::function<void()> prepareAnswers,
                             std::vector<DesktopShortcut> desktopShortcuts, TappedInput* tappedInput)
    : log_(log)
    , display_(std::move(display))
    , ledger_(ledger)
    , evdev_(std::move(evdev))
    , prepareAnswers_(std::move(prepareAnswers)) {
    // The roster already exists from its default initializer, so X taps made later read the chords
    // and the tapped-input sink stored here.
    roster_->desktopShortcuts = std::move(desktopShortcuts);
    roster_->tappedInput = tappedInput;
}

std::unique_ptr<InputTap::Handle> LinuxInputTap::create(const Options& options, Executor& thread,
                                                        Callback callback) {
    // With evdev input given, a failed evdev tap is not retried on X.
    auto tap = evdev_ ? createEvdev(options, thread, std::move(callback))
                      : createX(options, thread, std::move(callback));
    // Only an active tap waits for its callback's answers.
    if (tap && options.mode == Mode::active && prepareAnswers_) {
        // A failed, passive or preparer-less create leaves the once_flag unspent, so a later
        // active tap can still start the thread; the jthread joins when LinuxInputTap goes.
        std::call_once(preparing_, [this] { preparer_ = std::jthread(prepareAnswers_); });
    }
    return tap;
}

std::unique_ptr<InputTap::Handle> LinuxInputTap::createX(const Options& options, Executor& thread,
                                                         Callback callback) {
    // Returns without fail, so told_ stays unspent and nothing is logged for this case.
    if (!display_) {
        return nullptr; // the session's line says there is no X server
    }
    auto x = XcbConnection::open(*display_);
    if (!x) {
        return fail("not available without an X11 desktop (" + x.error() + ")");
    }
    // A missing XInput extension and a version below 2.0 both end here.
    if (!(*x)->xinput() || !(*x)->xinput()->atLeast(2, 0)) {
        return fail("the X server lacks XInput 2; keys and clicks are not seen");
    }
    return std::make_unique<XInputTap>(std::move(*x), *display_, options, thread, std::move(callback),
                                       ledger_, log_, roster_);
}

std::unique_ptr<InputTap::Handle> LinuxInputTap::createEvdev(const Options& options, Executor& thread,
                                                             Callback callback) {
    // The check fails only when a keyboard exists and none of them is readable: with no keyboards
    // at all a tap is still made, and with two unreadable keyboards the message names the first
    // one's node.
    const auto devices = readableInputDevices();
    const auto keyboard = [](const ReadableInputDevice& device) { return device.node.keys; };
    const auto readable = [&](const ReadableInputDevice& device) {
        return keyboard(device) && device.readable;
    };
    const auto withheld = std::find_if(devices.begin(), devices.end(), keyboard);
    if (withheld != devices.end() && std::none_of(devices.begin(), devices.end(), readable)) {
        return fail(
            fmt::format("no keyboard can be read ({}: permission denied), so key and mouse bindings do "
                        "not fire. Join the \"input\" group (sudo usermod -aG input $USER), then log "
                        "out and in again",
                        withheld->node.devnode));
    }
    // Logged once, and only for active taps: a passive tap takes nothing, so there is nothing to
    // warn about.
    if (options.mode == Mode::active && !evdev_->relay) {
        std::call_once(unswallowedTold_, [this] {
            log_.append(
                "Input tap: keys and buttons are seen but not taken from the desktop, so a binding's key "
                "or click also reaches the window in front");
        });
    }
    // Each tap gets a relay freshly made by the maker, and the double-click interval as the
    // desktop sets it at this tap's creation.
    return std::make_unique<EvdevInputTap>(
        options, thread, std::move(callback),
        EvdevInputTap::Services{.log = log_,
                                .layouts = evdev_->layouts,
                                .doubleClickInterval = evdev_->doubleClickInterval(),
                                .relay = evdev_->relay ? evdev_->relay() : nullptr});
}

bool LinuxInputTap::releaseGrabs(std::chrono::milliseconds deadline) {
    // The returned lock keeps the roster locked for the whole wait, so no tap joins or leaves the
    // roster meanwhile.
    const auto guard = setGrabsReleased(true);
    const auto until = std::chrono::steady_clock::now() + deadline;
    bool released = true;
    for (XInputTap* tap : roster_->taps) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // All taps share one deadline, and each gets what is left, floored at zero. With 100 ms
        // and a first tap taking 80 ms, the second gets about 20 ms. The && order still asks every
        // tap after one fails.
        released = tap->waitUntilInForce(std::max(left, std::chrono::milliseconds(0))) && released;
    }
    return released;
}

void LinuxInputTap::retakeGrabs() {
    // The returned lock is dropped at once, unlocking the roster.
    setGrabsReleased(false);
}

void LinuxInputTap::setDesktopShortcuts(std::vector<DesktopShortcut> shortcuts) {
    const std::lock_guard guard(roster_->lock);
    // Compared under the roster lock; an equal list tells no tap anything.
    if (shortcuts == roster_->desktopShortcuts) {
        return; // nothing the taps follow changed
    }
    roster_->desktopShortcuts = std::move(shortcuts);
    for (XInputTap* tap : roster_->taps) {
        tap->setDesktopShortcuts(roster_->desktopShortcuts);
    }
}

void LinuxInputTap::setCapturingKeys(bool capturing) {
    const std::lock_guard guard(shortcutsLock_);
    capturingKeys_ = capturing;
    liftShortcuts();
}

// Only a change reaches the desktop. With capture on, a stop changes nothing, and clearing the
// capture later still changes nothing. Clearing the stop then lifts false. The flag is recorded
// even without evdev input.
void LinuxInputTap::liftShortcuts() {
    const bool lifted = stopped_ || capturingKeys_;
    if (lifted != shortcutsLifted_ && evdev_ && evdev_->liftShortcuts) {
        evdev_->liftShortcuts(lifted);
    }
    shortcutsLifted_ = lifted;
}

std::unique_lock<std::mutex> LinuxInputTap::setGrabsReleased(bool released) {
    // shortcutsLock_ is let go before the roster lock is taken, so the two are never held together
    // here.
    if (evdev_ && evdev_->releaseRelayGrabs) {
        evdev_->releaseRelayGrabs(released);
    }
    {
        const std::lock_guard guard(shortcutsLock_);
        stopped_ = released;
        liftShortcuts();
    }
    std::unique_lock guard(roster_->lock);
    roster_->released = released;
    for (XInputTap* tap : roster_->taps) {
        tap->setGrabsReleased(released);
    }
    return guard;
}

// One once_flag serves every failure reason, X and evdev alike, so only the very first failure is
// logged; nullptr_t converts to the caller's unique_ptr.
std::nullptr_t LinuxInputTap::fail(const std::string& why) {
    std::call_once(told_, [&] { log_.append("Input tap: " + why); });
    return nullptr;
}

} // namespace fw
