#include "platform/linux/wayland/gnome/GnomeShellWindows.h"

#include "platform/linux/wayland/CompositorWindowOwner.h"
#include "platform/linux/wayland/gnome/GnomeShellExtension.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <string_view>
#include <thread>

namespace fw {

namespace {

using namespace std::chrono_literals;

constexpr const char* shellService = "org.gnome.Shell";
constexpr const char* channelPath = "/org/fernwright/Fernwright/Shell";
constexpr const char* channelInterface = "org.fernwright.Fernwright.Shell";
constexpr const char* windowType = "(tussiiiibb)";
int readWindows(sd_bus_message* m, std::vector<CompositorWindow>& windows) {
    int r = sd_bus_message_enter_container(m, 'a', windowType);
    while (r > 0) {
        std::uint64_t id = 0;
        std::uint32_t pid = 0;
        const char* applicationId = nullptr;
        const char* title = nullptr;
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        int minimized = 0, fullScreen = 0;
        r = sd_bus_message_read(m, windowType, &id, &pid, &applicationId, &title, &x, &y, &width, &height,
                                &minimized, &fullScreen);
        if (r > 0) {
            windows.push_back({.id = id,
                               .pid = windowOwner(static_cast<ProcessId>(pid), applicationId),
                               .applicationId = applicationId,
                               .title = title,
                               .frame = Rect(x, y, width, height),
                               .minimized = minimized != 0,
                               .fullScreen = fullScreen != 0});
        }
    }
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

std::optional<CompositorWindow> first(std::vector<CompositorWindow> windows) {
    return windows.empty() ? std::nullopt : std::optional(std::move(windows.front()));
}

DbusMessageStep appendId(CompositorWindowId id) {
    return [id](sd_bus_message* m) { return sd_bus_message_append(m, "t", id); };
}

bool sameFrame(const Rect& a, const Rect& b) {
    return std::lround(a.origin.x) == std::lround(b.origin.x) &&
           std::lround(a.origin.y) == std::lround(b.origin.y) &&
           std::lround(a.size.width) == std::lround(b.size.width) &&
           std::lround(a.size.height) == std::lround(b.size.height);
}

// How soon a late GNOME Shell is asked again.
constexpr double askAgainDelay = 2;

// Asks the extension something it answers at once, to learn whether it answers the bus service's
// connection.
constexpr const char* probedMember = "Cursor";

tl::expected<void, DbusFailure> probe(BusService& bus, std::chrono::milliseconds timeout) {
    return bus.request(DbusMethod{shellService, channelPath, channelInterface, probedMember}, {}, {},
                       timeout);
}

} // namespace

GnomeShellWindows::GnomeShellWindows(EventLog& log, BusService& bus, ReachListener reachChanged)
    : GnomeShellWindows(log, bus, std::move(reachChanged), Options{}) {}

GnomeShellWindows::GnomeShellWindows(EventLog& log, BusService& bus, ReachListener reachChanged,
                                     Options options)
    : log_(log)
    , options_(options)
    , bus_(bus)
    , off_(log,
           fmt::format("GNOME Shell: Fernwright's extension ({}) is not loaded or is switched off, so "
                       "windows, running applications, the pointer and usable areas answer as "
                       "unavailable and GNOME Shell takes no key for a binding; switch it on with "
                       "\"Grant…\" in Fernwright's settings or with \"gnome-extensions enable {}\", then "
                       "log out and in again",
                       GnomeShellExtension::uuid, GnomeShellExtension::uuid))
    , reachChanged_(std::move(reachChanged)) {
    if (reachChanged_) {
        extensionChanges_ = bus_.matchSignal(DbusSignalMatch{.sender = bus_.ownerOf(shellService),
                                                             .path = "/org/gnome/Shell",
                                                             .interface = "org.gnome.Shell.Extensions",
                                                             .member = "ExtensionStateChanged"},
                                             [this](sd_bus_message* m) { extensionStateChanged(m); });
    }
}

void GnomeShellWindows::extensionStateChanged(sd_bus_message* m) {
    const char* uuid = nullptr;
    if (sd_bus_message_read(m, "s", &uuid) <= 0 || std::string_view(uuid) != GnomeShellExtension::uuid) {
        return;
    }
    if (const auto state = GnomeShellExtension::readState(m)) {
        // Not one to switch on: GNOME Shell failed to run it, which the log says in its words.
        if (!state->running && !state->enableable) {
            log_.append(fmt::format("GNOME Shell: Fernwright's extension ({}) does not run: {}",
                                    GnomeShellExtension::uuid, state->problem));
        }
        const std::lock_guard guard(reachLock_);
        failing_.clear();
        (void)settle(state->running ? GnomeShellReach::answers : GnomeShellReach::off);
    }
}

bool GnomeShellWindows::settle(GnomeShellReach now) {
    if (std::exchange(reach_, now) == now || !asked_ || !reachChanged_) {
        return false;
    }
    reachChanged_(now);
    return true;
}

void GnomeShellWindows::observe(const char* member, const tl::expected<void, DbusFailure>& answer) {
    tellFailure(member, answer);
    const auto now = answer ? GnomeShellReach::answers : reachOfFailure(answer.error());
    const std::lock_guard guard(reachLock_);
    if (now == GnomeShellReach::late) {
        // Until the first question, and while late from it on, the session's account says it instead.
        if (asked_ && reach_ != GnomeShellReach::late && !std::exchange(toldLate_, true)) {
            log_.append(
                fmt::format("GNOME Shell did not answer Fernwright's extension within {} s (it is busy "
                            "with its start, or the machine is loaded): until it answers, windows, "
                            "running applications, the pointer and usable areas answer as unavailable",
                            std::chrono::duration<double>(options_.answerTimeout).count()));
        }
        return;
    }
    const bool toldLate = std::exchange(toldLate_, false);
    if (now == GnomeShellReach::off) {
        off_.tell();
    }
    // GNOME Shell tells when it switches the extension on or off: a call's outcome settles only what a late
    // GNOME Shell left open, or shows the extension answering.
    const bool settles = reach_ == GnomeShellReach::late || now == GnomeShellReach::answers;
    if (!(settles && settle(now)) && toldLate) {
        log_.append("GNOME Shell answers Fernwright's extension again");
    }
}

GnomeShellReach GnomeShellWindows::reach() {
    return takeReach(probe(bus_, options_.answerTimeout), {});
}

void GnomeShellWindows::askReach(ReachListener told) {
    background_.post(
        [this, told = std::move(told)] { (void)takeReach(probe(bus_, options_.answerTimeout), told); });
}

void GnomeShellWindows::tellFailure(const char* member, const tl::expected<void, DbusFailure>& answer) {
    const std::lock_guard guard(reachLock_);
    if (answer) {
        failing_.erase(member);
        return;
    }
    if (!failedInExtension(answer.error())) {
        return;
    }
    const std::string& message = answer.error().message;
    failing_[member] = message;
    if (std::exchange(failures_[member], message) != message) {
        log_.append(fmt::format("GNOME Shell: Fernwright's extension failed at {}: {}", member, message));
    }
}

std::string GnomeShellWindows::failure() {
    const std::lock_guard guard(reachLock_);
    std::string told;
    for (const auto& [member, message] : failing_) {
        told += (told.empty() ? "" : "; ") + member + ": " + message;
    }
    return told;
}

GnomeShellReach GnomeShellWindows::takeReach(const tl::expected<void, DbusFailure>& answer,
                                             const ReachListener& told) {
    tellFailure(probedMember, answer);
    const auto now = answer ? GnomeShellReach::answers : reachOfFailure(answer.error());
    const std::lock_guard guard(reachLock_);
    reach_ = now;
    asked_ = true;
    if (now == GnomeShellReach::off) {
        off_.tell();
    } else if (now == GnomeShellReach::late) {
        askAgainSoon();
    }
    if (told) {
        told(now);
    }
    return now;
}

void GnomeShellWindows::askAgainSoon() {
    if (std::exchange(askingAgain_, true)) {
        return;
    }
    background_.scheduleOnce(askAgainDelay, [this] {
        {
            const std::lock_guard guard(reachLock_);
            askingAgain_ = false;
            if (reach_ != GnomeShellReach::late) {
                return;
            }
        }
        // Without the calls' lock: a window action need not wait behind this question.
        observe(probedMember, probe(bus_, options_.answerTimeout));
        const std::lock_guard guard(reachLock_);
        if (reach_ == GnomeShellReach::late) {
            askAgainSoon();
        }
    });
}

tl::expected<void, std::string> GnomeShellWindows::call(const char* member,
                                                        const DbusMessageStep& writeArguments,
                                                        const DbusMessageStep& readReply) {
    const std::lock_guard serial(lock_);
    auto answer = bus_.request(DbusMethod{shellService, channelPath, channelInterface, member},
                               writeArguments, readReply, options_.answerTimeout);
    observe(member, answer);
    return std::move(answer).map_error([](DbusFailure failure) { return std::move(failure.message); });
}

tl::expected<std::vector<CompositorWindow>, std::string>
GnomeShellWindows::windowList(const char* member, const DbusMessageStep& writeArguments) {
    std::vector<CompositorWindow> windows;
    auto answer = call(member, writeArguments, [&](sd_bus_message* m) { return readWindows(m, windows); });
    if (!answer) {
        return tl::unexpected(answer.error());
    }
    return windows;
}

std::vector<CompositorWindow> GnomeShellWindows::windows() {
    auto listed = windowList("Windows");
    // What was not read, or is told by an extension that tells of no change, must not be kept.
    if (!listed || offers("WindowsChanged") == false) {
        const std::lock_guard guard(windowsLock_);
        if (windowsListener_) {
            windowsListener_();
        }
    }
    return std::move(listed).value_or(std::vector<CompositorWindow>{});
}

std::optional<bool> GnomeShellWindows::offers(std::string_view member) {
    const auto named = [&](const std::string& description) {
        return description.find(fmt::format("\"{}\"", member)) != std::string::npos;
    };
    {
        const std::lock_guard guard(windowsLock_);
        if (description_) {
            return named(*description_);
        }
    }
    std::string description;
    const auto answer = bus_.call(
        DbusMethod{shellService, channelPath, "org.freedesktop.DBus.Introspectable", "Introspect"}, {},
        [&](sd_bus_message* m) {
            const char* xml = nullptr;
            const int r = sd_bus_message_read(m, "s", &xml);
            description = r > 0 && xml ? xml : "";
            return r;
        },
        options_.answerTimeout);
    // Switched off, the extension leaves no channel to describe: that says nothing of the one loaded next.
    if (!answer || description.find(channelInterface) == std::string::npos) {
        return std::nullopt;
    }
    const std::lock_guard guard(windowsLock_);
    description_ = std::move(description);
    return named(*description_);
}

std::optional<CompositorWindow> GnomeShellWindows::activeWindow() {
    return first(windowList("ActiveWindow").value_or(std::vector<CompositorWindow>{}));
}

WindowResult<CompositorWindow> GnomeShellWindows::window(CompositorWindowId id) {
    auto answer = windowList("Window", appendId(id));
    if (!answer) {
        return tl::unexpected(WindowFault::refused);
    }
    if (answer->empty()) {
        return tl::unexpected(WindowFault::gone);
    }
    return std::move(answer->front());
}

WindowResult<void> GnomeShellWindows::change(CompositorWindowId id, const char* member,
                                             const DbusMessageStep& writeArguments, const WindowTest& done,
                                             const WindowTest& settled) {
    // The extension answers whether it found the window (a gone one is no failure of the call), and to some
    // changes whether the window already stands as it is to stand.
    int found = 0, placed = 0;
    if (const auto asked = call(member, writeArguments,
                                [&](sd_bus_message* m) {
                                    const int r = sd_bus_message_read(m, "b", &found);
                                    return r > 0 && sd_bus_message_at_end(m, 0) == 0
                                               ? sd_bus_message_read(m, "b", &placed)
                                               : r;
                                });
        !asked) {
        return tl::unexpected(WindowFault::refused);
    }
    if (!found) {
        return tl::unexpected(WindowFault::gone);
    }
    if (placed) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.settleTimeout;
    std::optional<CompositorWindow> held; // the window as it has been since heldSince, while settled passes
    auto heldSince = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = window(id);
        if (!now) {
            return tl::unexpected(now.error());
        }
        if (done(*now)) {
            return {};
        }
        const auto readAt = std::chrono::steady_clock::now();
        if (!settled || !settled(*now)) {
            held.reset();
        } else if (held != *now) {
            held = *now;
            heldSince = readAt;
        } else if (readAt - heldSince >= settledFrameQuiet) {
            return {};
        }
        if (readAt >= deadline) {
            return tl::unexpected(WindowFault::refused);
        }
        std::this_thread::sleep_for(5ms);
    }
}

WindowResult<void> GnomeShellWindows::setFrame(CompositorWindowId id, const Rect& frame) {
    const auto before = window(id);
    if (!before) {
        return tl::unexpected(before.error());
    }
    auto result = place(id, frame, before->frame);
    // mutter leaves an X11 window whose size steps round the size asked for (an xterm's character cells)
    // where it stands when one request both moves it and changes its size. The extension moves such a window
    // first; one from before that (until GNOME Shell loads the new one at the next login) has it moved here,
    // at the size it took.
    if (result) {
        const auto now = window(id);
        if (now && now->frame.origin == before->frame.origin && now->frame.origin != frame.origin) {
            result = place(id, {frame.origin, now->frame.size}, now->frame);
        }
    }
    return result;
}

WindowResult<void> GnomeShellWindows::place(CompositorWindowId id, const Rect& frame, const Rect& before) {
    // An extension from before PlaceFrame leaves every frame to be read back until it settles.
    auto result = change(
        id, offers("PlaceFrame") == true ? "PlaceFrame" : "SetFrame",
        [&](sd_bus_message* m) {
            return sd_bus_message_append(m, "t(iiii)", id,
                                         static_cast<std::int32_t>(std::lround(frame.origin.x)),
                                         static_cast<std::int32_t>(std::lround(frame.origin.y)),
                                         static_cast<std::int32_t>(std::lround(frame.size.width)),
                                         static_cast<std::int32_t>(std::lround(frame.size.height)));
        },
        [&](const CompositorWindow& now) { return sameFrame(now.frame, frame); },
        // A window with a smallest or largest size of its own, or one that keeps to its character cells,
        // takes what it can: that is carried out too.
        [&](const CompositorWindow& now) { return !sameFrame(now.frame, before); });
    // Still moving when the time was up, it is on its way.
    if (!result && result.error() == WindowFault::refused) {
        const auto now = window(id);
        if (now && !sameFrame(now->frame, before)) {
            return {};
        }
    }
    return result;
}

WindowResult<void> GnomeShellWindows::setMinimized(CompositorWindowId id, bool minimized) {
    return change(
        id, "SetMinimized",
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "tb", id, int(minimized)); },
        [&](const CompositorWindow& now) { return now.minimized == minimized; });
}

WindowResult<void> GnomeShellWindows::setFullScreen(CompositorWindowId id, bool fullScreen) {
    const auto before = window(id);
    if (!before || before->fullScreen == fullScreen) {
        return before ? WindowResult<void>{} : tl::unexpected(before.error());
    }
    // The state turns before the client has drawn itself at its new size: done is when the frame follows.
    return change(
        id, "SetFullScreen",
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "tb", id, int(fullScreen)); },
        [&](const CompositorWindow& now) {
            return now.fullScreen == fullScreen && !sameFrame(now.frame, before->frame);
        });
}

WindowResult<void> GnomeShellWindows::activate(CompositorWindowId id) {
    return change(id, "Activate", appendId(id), [&](const CompositorWindow& now) {
        const auto active = activeWindow();
        return !now.minimized && active && active->id == id;
    });
}

std::optional<Point> GnomeShellWindows::cursor() {
    std::int32_t x = 0, y = 0;
    if (!call("Cursor", {}, [&](sd_bus_message* m) { return sd_bus_message_read(m, "(ii)", &x, &y); })) {
        return std::nullopt;
    }
    return Point{double(x), double(y)};
}

bool GnomeShellWindows::warpCursor(Point to) {
    return call("WarpCursor",
                [&](sd_bus_message* m) {
                    return sd_bus_message_append(m, "(ii)", static_cast<std::int32_t>(std::lround(to.x)),
                                                 static_cast<std::int32_t>(std::lround(to.y)));
                })
        .has_value();
}

std::vector<CompositorScreen> GnomeShellWindows::screens() {
    std::vector<CompositorScreen> screens;
    const auto answer = call("Screens", {}, [&](sd_bus_message* m) {
        int r = sd_bus_message_enter_container(m, 'a', "(siiiiiiiib)");
        while (r > 0) {
            const char* name = nullptr;
            std::int32_t x = 0, y = 0, width = 0, height = 0, ax = 0, ay = 0, aw = 0, ah = 0;
            int primary = 0;
            r = sd_bus_message_read(m, "(siiiiiiiib)", &name, &x, &y, &width, &height, &ax, &ay, &aw, &ah,
                                    &primary);
            if (r > 0) {
                screens.push_back({name, Rect(x, y, width, height), Rect(ax, ay, aw, ah), primary != 0});
            }
        }
        return r < 0 ? r : sd_bus_message_exit_container(m);
    });
    return answer ? screens : std::vector<CompositorScreen>{};
}

BusService::Subscription GnomeShellWindows::matchChannelSignal(const char* member,
                                                               BusService::SignalHandler handler) {
    // The extension sends its signals to this connection alone; a stray one from another program is not
    // GNOME Shell's word.
    return bus_.matchSignal(DbusSignalMatch{.sender = bus_.ownerOf(shellService),
                                            .path = channelPath,
                                            .interface = channelInterface,
                                            .member = member},
                            std::move(handler));
}

bool GnomeShellWindows::setWindowsListener(WindowsListener listener) {
    windowChanges_ = {};
    {
        const std::lock_guard guard(windowsLock_);
        windowsListener_ = listener;
    }
    if (!listener) {
        return false;
    }
    windowChanges_ = matchChannelSignal("WindowsChanged", [listener](sd_bus_message*) { listener(); });
    return true;
}

void GnomeShellWindows::setFocusListener(FocusListener listener) {
    focusChanges_ = {};
    std::uint64_t generation = 0;
    {
        const std::lock_guard guard(focusLock_);
        focusListener_ = listener;
        generation = ++focusGeneration_;
    }
    if (!listener) {
        return;
    }
    focusChanges_ = matchChannelSignal("FocusChanged", [this, listener](sd_bus_message* m) {
        std::vector<CompositorWindow> active;
        if (readWindows(m, active) >= 0) {
            {
                const std::lock_guard guard(focusLock_);
                ++focusGeneration_; // the focus asked for when the listener was set is older than this
            }
            listener(first(std::move(active)));
        }
    });
    // A GNOME Shell slow to answer holds up no one who sets a listener (the program's start among them).
    background_.post([this, generation] { tellFocus(generation); });
}

void GnomeShellWindows::tellFocus(std::uint64_t generation) {
    auto active = windowList("ActiveWindow");
    const std::lock_guard guard(focusLock_);
    if (generation != focusGeneration_ || !focusListener_) {
        return;
    }
    if (!active) {
        // Unanswered, nothing is known of the focus: asked again until GNOME Shell answers or it changes.
        background_.scheduleOnce(askAgainDelay, [this, generation] { tellFocus(generation); });
        return;
    }
    focusListener_(first(std::move(*active)));
}

} // namespace fw
