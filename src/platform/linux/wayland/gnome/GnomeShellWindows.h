#pragma once

#include "base/ThreadTimerLoop.h"
#include "log/EventLog.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/wayland/gnome/GnomeShellReach.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The channel of Fernwright's own GNOME Shell extension (data/linux/gnome-shell), on the program's bus
// service: the extension answers that connection only, because it owns Fernwright's name. A GNOME Shell
// that is busy (with its start, or on a loaded machine) can leave a call unanswered for a while: that call
// fails, but it says nothing of the extension, so the activity log then says the shell is late, not that
// the extension is off. Any thread.
class GnomeShellWindows final : public CompositorWindows {
public:
    // Told with the extension's reach each time it changes after the first reach(): GNOME Shell switches
    // the extension on or off, or answers at last; on the bus service's thread or the channel's own.
    using ReachListener = std::function<void(GnomeShellReach reach)>;

    struct Options {
        // How long a call waits for GNOME Shell's answer. Window actions wait for their calls on the main
        // thread, which a longer wait would freeze; a GNOME Shell asked again in the background gets no
        // longer either: answering later, it would not serve them.
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(2);
        // How long a change may take to read back as carried out. One GNOME Shell has not carried out by then
        // is not coming: a client that ignores a full-screen request, a window that cannot shrink.
        std::chrono::milliseconds settleTimeout = std::chrono::seconds(1);
    };

    GnomeShellWindows(EventLog& log, BusService& bus, ReachListener reachChanged, Options options);
    GnomeShellWindows(EventLog& log, BusService& bus, ReachListener reachChanged = {});

    // Asks whether the extension answers now. When it is off, the activity log says once how to switch it
    // on. When GNOME Shell is late, it is asked again in the background until it answers, and the listener
    // hears what it says then.
    GnomeShellReach reach();
    // Asks as reach() does, but on the channel's own thread, so that a GNOME Shell that is slow to answer
    // holds up no one: told hears the answer there, before the listener hears of any later change.
    void askReach(ReachListener told);
    // What the extension fails at now while GNOME Shell runs it, for the settings window: each method whose
    // last call threw inside it, with the extension's words ("Windows: x is undefined"), joined by "; ";
    // empty when none does. GNOME Shell loading the extension anew starts afresh.
    std::string failure();

    std::vector<CompositorWindow> windows() override;
    std::optional<CompositorWindow> activeWindow() override;
    WindowResult<CompositorWindow> window(CompositorWindowId id) override;

    WindowResult<void> setFrame(CompositorWindowId id, const Rect& frame) override;
    WindowResult<void> setMinimized(CompositorWindowId id, bool minimized) override;
    WindowResult<void> setFullScreen(CompositorWindowId id, bool fullScreen) override;
    WindowResult<void> activate(CompositorWindowId id) override;

    std::optional<Point> cursor() override;
    bool warpCursor(Point to) override;

    std::vector<CompositorScreen> screens() override;

    // The focus as it is when set comes on the channel's own thread, unless a change came first.
    void setFocusListener(FocusListener listener) override;
    // Always kept. An extension from before the program told of window changes tells of none until GNOME
    // Shell loads the new one (at the next login): with such an extension every read of the windows is told
    // as a change, so that nothing is kept from it.
    bool setWindowsListener(WindowsListener listener) override;

private:
    // Calls one of the channel's methods; the failure in the bus's or the extension's words.
    tl::expected<void, std::string> call(const char* member, const DbusMessageStep& writeArguments = {},
                                         const DbusMessageStep& readReply = {});
    tl::expected<std::vector<CompositorWindow>, std::string>
    windowList(const char* member, const DbusMessageStep& writeArguments = {});
    using WindowTest = std::function<bool(const CompositorWindow&)>;
    // Asks for a change of one window and waits until the window reads back as done, or as settled: a window
    // that passes that test and then stays as it is for a while (a terminal keeps to its character cells, so
    // it never takes the frame asked for exactly).
    WindowResult<void> change(CompositorWindowId id, const char* member,
                              const DbusMessageStep& writeArguments, const WindowTest& done,
                              const WindowTest& settled = {});
    // Asks for the frame and waits until the window takes it, or settles on another one, away from before.
    WindowResult<void> place(CompositorWindowId id, const Rect& frame, const Rect& before);

    // Takes in what a call's outcome shows of the extension's reach.
    void observe(const char* member, const tl::expected<void, DbusFailure>& answer);
    // Logs the extension's own failure at a method, unless it said the same there last time, and keeps
    // whether the method fails now.
    void tellFailure(const char* member, const tl::expected<void, DbusFailure>& answer);
    // Takes in the answer to the question whether the extension answers, told first to told.
    GnomeShellReach takeReach(const tl::expected<void, DbusFailure>& answer, const ReachListener& told);
    // The reach is now; the listener hears of a change once reach() has been asked. Whether it heard.
    bool settle(GnomeShellReach now);
    // Has GNOME Shell asked again in a while, on the channel's own thread, while it is late.
    void askAgainSoon();
    // Tells the focus as it is now to the focus listener of that generation, unless a change came first; on
    // the channel's own thread.
    void tellFocus(std::uint64_t generation);
    // Whether the extension has that method or signal (one from before the program's has fewer, until GNOME
    // Shell loads the new one at the next login); none while that is not known yet.
    std::optional<bool> offers(std::string_view member);

    EventLog& log_;
    Options options_;
    BusService& bus_;
    OnceNotice off_;
    std::mutex lock_; // serialises calls
    // A signal of the extension's, to handler.
    BusService::Subscription matchChannelSignal(const char* member, BusService::SignalHandler handler);

    // GNOME Shell's word that it switched the extension on or off.
    void extensionStateChanged(sd_bus_message* m);

    BusService::Subscription focusChanges_, windowChanges_;
    std::mutex focusLock_;            // guards everything below up to windowsListener_
    FocusListener focusListener_;     // the listener that the focus as it is when set goes to
    std::uint64_t focusGeneration_{}; // counts the listeners set, and the changes told
    std::mutex windowsLock_;          // guards everything below up to the reach listener
    WindowsListener windowsListener_;
    std::optional<std::string> description_; // the extension's own description of its channel
    ReachListener reachChanged_;
    std::mutex reachLock_;                         // guards everything below up to the subscription
    GnomeShellReach reach_ = GnomeShellReach::off; // as last seen
    bool asked_ = false;                           // reach() has told the caller once
    bool askingAgain_ = false;                     // GNOME Shell is to be asked again
    bool toldLate_ = false; // logged that GNOME Shell leaves calls unanswered, until it answers one
    std::map<std::string, std::string> failures_; // the extension's failure last logged, by method
    std::map<std::string, std::string> failing_;  // the methods whose last call failed in the extension
    BusService::Subscription extensionChanges_;
    ThreadTimerLoop background_{"gnome-shell"}; // last: it ends before what its work reaches
};

} // namespace fw
