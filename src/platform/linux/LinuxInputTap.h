#pragma once

#include "log/EventLog.h"
#include "platform/InputTap.h"
#include "platform/linux/evdev/EvdevRelay.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "platform/linux/x11/PostedInputLedger.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/XInputTap.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fw {

// What taps need that read the input devices themselves, where the display server shows no client another
// client's input (Wayland).
struct EvdevInput {
    KeyboardLayoutSource layouts;
    std::function<double()> doubleClickInterval;
    EvdevRelayMaker relay{}; // none: nothing is taken from the desktop
    // Lets go of the relays' device grabs (true) until they are taken again (false).
    std::function<void(bool released)> releaseRelayGrabs{};
    // Lets go of the desktop's shortcuts taken for the bindings (true) until they are taken again (false).
    std::function<void(bool lifted)> liftShortcuts{};
};

// Taps on the session's X server, each with a connection and a thread of its own (see XInputTap), or, given
// the evdev input, on the input devices (see EvdevInputTap). No tap is made off X11 or where the server
// lacks XInput 2, nor where no keyboard can be read; the engine, the recorder and the key echo then report
// it as they would without the permission.
class LinuxInputTap final : public InputTap {
public:
    // prepareAnswers: makes ready what an active tap's callback may use that is otherwise made at its first
    // use (the poster's connection), so that the first key does not wait for it within the tap's deadline.
    // Run once, on a thread of its own, when the first active tap is made. desktopShortcuts: the chords the
    // desktop keeps for itself, which an X tap never claims, until setDesktopShortcuts. tappedInput:
    // where the X taps tell the raw key and button events they read.
    LinuxInputTap(EventLog& log, X11Display display, PostedInputLedger& ledger,
                  std::optional<EvdevInput> evdev = std::nullopt, std::function<void()> prepareAnswers = {},
                  std::vector<DesktopShortcut> desktopShortcuts = {}, TappedInput* tappedInput = nullptr);

    std::unique_ptr<Handle> create(const Options& options, Executor& thread, Callback callback) override;
    void setCapturingKeys(bool capturing) override;

    // The chords the desktop keeps for itself now, for every X tap made here and those made later; each
    // lets go of its grabs on those and grabs what the desktop let go of (those the desktop grabs on the
    // root itself it asks for again, and the server tells). Any thread but a tap callback's.
    void setDesktopShortcuts(std::vector<DesktopShortcut> shortcuts);

    // Lets go of every grab of the taps made here, and of those made meanwhile, until retakeGrabs: a
    // process that stops must not leave the keyboard waiting for it. Waits until the server has let them
    // go, at most deadline; false when it had not by then. Any thread but a tap callback's.
    bool releaseGrabs(std::chrono::milliseconds deadline);
    void retakeGrabs();

private:
    // None, after one log line for the first failure: a tap asked for again fails the same way.
    std::nullptr_t fail(const std::string& why);
    std::unique_ptr<Handle> createX(const Options& options, Executor& thread, Callback callback);
    std::unique_ptr<Handle> createEvdev(const Options& options, Executor& thread, Callback callback);
    // Tells the relays and every X tap, those made meanwhile too, whether their grabs are let go; the roster
    // stays locked for the caller.
    std::unique_lock<std::mutex> setGrabsReleased(bool released);
    // The shortcuts stay lifted while either a stop or a capture wants them so. Under shortcutsLock_.
    void liftShortcuts();

    EventLog& log_;
    X11Display display_;
    PostedInputLedger& ledger_;
    std::optional<EvdevInput> evdev_;
    std::once_flag told_;
    std::once_flag unswallowedTold_;
    std::mutex shortcutsLock_; // guards the three below; a stop comes from another thread than a capture
    bool stopped_ = false;
    bool capturingKeys_ = false;
    bool shortcutsLifted_ = false;
    const std::shared_ptr<XInputTap::Roster> roster_ = std::make_shared<XInputTap::Roster>();
    const std::function<void()> prepareAnswers_;
    std::once_flag preparing_;
    std::jthread preparer_; // last: it ends before anything above goes
};

} // namespace fw
