#include "platform/linux/LinuxPlatform.h"

#include "log/DebugTap.h"
#include "platform/linux/DesktopDoubleClick.h"
#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/KdeGlobalShortcuts.h"
#include "platform/linux/LxqtGlobalShortcuts.h"
#include "platform/linux/SettingsFiles.h"
#include "platform/linux/ShortTimeSlice.h"
#include "platform/linux/XfceKeyboardShortcuts.h"
#include "platform/linux/dbus/DesktopEnvironment.h"
#include "platform/linux/evdev/InputDevices.h"
#include "platform/linux/evdev/SplitEvdevRelay.h"
#include "platform/linux/wayland/CompositorShortcutRelay.h"
#include "platform/linux/wayland/gnome/GnomeShellShortcuts.h"
#include "platform/linux/wayland/gnome/GnomeShellWindows.h"
#include "platform/linux/wayland/gnome/MutterMonitorIdentities.h"
#include "platform/linux/wayland/gnome/MutterRemoteDesktop.h"
#include "platform/linux/wayland/kwin/KGlobalAccelShortcuts.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "platform/linux/wayland/kwin/KwinFakeInput.h"
#include "platform/linux/wayland/sway/SwayKeyboardLayout.h"
#include "platform/linux/wayland/sway/SwayShortcuts.h"
#include "platform/linux/wayland/sway/SwayWindows.h"

#include <algorithm>
#include <fmt/format.h>
#include <iostream>
#include <linux/input.h>

namespace fw {

namespace {

std::function<double()> desktopDoubleClick(const LinuxSession& session) {
    return [family = session.desktop.family, config = configHome()] {
        return desktopDoubleClickInterval(family, config);
    };
}

// feed: the layout the compositor tells, where it tells one.
KeyboardLayoutSource keyboardLayouts(const LinuxSession& session, std::shared_ptr<KeyboardLayoutFeed> feed) {
    return KeyboardLayoutSource(session.desktop.family, {.configHome = configHome()}, std::move(feed));
}

// sway tells the layout it gives the person's keyboard, which the program's keys follow there.
std::shared_ptr<KeyboardLayoutFeed> compositorLayout(EventLog& log, const LinuxSession& session) {
    if (!session.isWayland() || session.swaySocket.empty()) {
        return nullptr;
    }
    return SwayKeyboardLayout::connect(log,
                                       {.socket = session.swaySocket, .configPlaces = swayConfigPlaces()});
}

bool onKwin(const LinuxSession& session) {
    return session.isWayland() && session.compositor == LinuxSession::Compositor::kwin;
}

// sway, and a compositor the program does not know, which may be another built on wlroots: both may offer
// wlroots' virtual keyboard and pointer, which the connection tells.
bool mayOfferVirtualInput(const LinuxSession& session) {
    return session.isWayland() && (session.compositor == LinuxSession::Compositor::sway ||
                                   session.compositor == LinuxSession::Compositor::other);
}

// What the taps of a Wayland session take from the desktop: keys through the compositor's shortcuts where
// it has them, else through the program's own devices; buttons only through those devices. A press the
// compositor took and the tap passed goes on through `poster`.
std::optional<EvdevInput> evdevInput(EventLog& log, const LinuxSession& session,
                                     std::shared_ptr<KeyboardLayoutFeed> feed,
                                     const LinuxPlatform::OwnDevices& own, CompositorShortcuts* shortcuts,
                                     std::function<EventPoster&()> poster, HeldKeys& held) {
    if (!session.isWayland()) {
        return std::nullopt;
    }
    UinputRoute* route = own.route.get();
    if (shortcuts && !route) {
        log.append(fmt::format("Input tap: {} keeps a binding's key from the window, but only the program's "
                               "own devices can take a click from it, and {}: a button binding's click also "
                               "reaches the window",
                               session.compositorName(), own.missing));
    }
    EvdevInput input{.layouts = keyboardLayouts(session, std::move(feed)),
                     .doubleClickInterval = desktopDoubleClick(session)};
    if (shortcuts) {
        input.relay = [route, shortcuts, poster, &held]() -> std::unique_ptr<EvdevRelay> {
            auto keys = std::make_unique<CompositorShortcutRelay>(*shortcuts, poster(), held);
            if (!route) {
                return keys;
            }
            return std::make_unique<SplitEvdevRelay>(std::move(keys), route->makeRelay());
        };
    } else if (route) {
        input.relay = [route] { return route->makeRelay(); };
    }
    if (route) {
        input.releaseRelayGrabs = [route](bool released) { route->setReleased(released); };
    }
    if (shortcuts) {
        input.liftShortcuts = [shortcuts](bool lifted) { shortcuts->setLifted(lifted); };
    }
    return input;
}

// The compositor's own shortcuts, which take keys from the window in front; none where it has none we use.
// On sway the program's own devices take them where it has those: they keep every key of the person's from
// sway until the tap has looked at it, and sway's bindings could not.
std::unique_ptr<CompositorShortcuts> compositorShortcuts(EventLog& log, const LinuxSession& session,
                                                         const std::shared_ptr<KeyboardLayoutFeed>& feed,
                                                         BusService* bus, bool ownDevices,
                                                         GnomeShellShortcuts::PostsKept postsKept) {
    if (onKwin(session)) {
        return KGlobalAccelShortcuts::connect(log, keyboardOfLayout(keyboardLayouts(session, feed)), {}, bus);
    }
    // Also while the extension is off: switched on from the settings window, it takes the keys at once.
    if (session.isWayland() && session.compositor == LinuxSession::Compositor::gnomeShell && bus) {
        return std::make_unique<GnomeShellShortcuts>(
            log, *bus, keysymsOfLayout(keyboardLayouts(session, feed)), std::move(postsKept));
    }
    if (session.isWayland() && !session.swaySocket.empty() && !ownDevices) {
        return SwayShortcuts::connect(log, keyboardOfLayout(keyboardLayouts(session, feed)),
                                      SwayShortcuts::ofSession(session.swaySocket));
    }
    return nullptr;
}

LinuxPlatform::OwnDevices ownDevices(EventLog& log, const LinuxSession& session) {
    if (!session.isWayland()) {
        return {};
    }
    if (!uinputWritable()) {
        return {.missing = "/dev/uinput is not writable"};
    }
    auto route = UinputRoute::open(log);
    if (!route) {
        const std::string failure =
            "the program's own input devices cannot be made through it (" + route.error() + ")";
        return {.missing = "/dev/uinput is writable, but " + failure, .failure = failure};
    }
    return {.route = std::move(*route)};
}

// The desktop's whole layout: the bounds of every display together.
std::optional<Rect> layoutOf(const Displays& displays) {
    std::optional<Rect> layout;
    for (const DisplayId display : displays.activeDisplays()) {
        const auto bounds = displays.bounds(display);
        if (!bounds) {
            continue;
        }
        if (!layout) {
            layout = *bounds;
            continue;
        }
        const double minX = std::min(layout->minX(), bounds->minX());
        const double minY = std::min(layout->minY(), bounds->minY());
        layout = Rect(minX, minY, std::max(layout->maxX(), bounds->maxX()) - minX,
                      std::max(layout->maxY(), bounds->maxY()) - minY);
    }
    return layout;
}

bool kwinOnX11(const LinuxSession& session) {
    return !session.isWayland() && session.compositor == LinuxSession::Compositor::kwin;
}

std::unique_ptr<BusService> startBusService(EventLog& log, const LinuxSession& session) {
    if (!session.isWayland() && !kwinOnX11(session)) {
        return nullptr;
    }
    auto started = BusService::start(log);
    if (!started) {
        log.append("D-Bus: the program offers no service on the session bus: " + started.error());
        return nullptr;
    }
    return std::move(*started);
}

// Where the program has no devices of its own on GNOME's Wayland, it posts through mutter's remote desktop.
bool postsThroughRemoteDesktop(const LinuxSession& session) {
    return session.isWayland() && session.compositor == LinuxSession::Compositor::gnomeShell;
}

// What GNOME tells of its monitors; other desktops are not asked.
MonitorIdentities desktopMonitorIdentities(EventLog& log, const LinuxSession& session, BusService* bus) {
    if (!session.isWayland() || session.compositor != LinuxSession::Compositor::gnomeShell) {
        return {};
    }
    return mutterMonitorIdentities(log, bus);
}

// The window channel of the session's compositor, where the program has one for it. reachChanged: told
// each time GNOME Shell switches Fernwright's extension on or off, or answers at last.
std::unique_ptr<CompositorWindows> compositorWindows(EventLog& log, const LinuxSession& session,
                                                     BusService* bus,
                                                     GnomeShellWindows::ReachListener reachChanged) {
    if (!session.isWayland()) {
        return nullptr;
    }
    switch (session.compositor) {
    case LinuxSession::Compositor::kwin:
        return bus ? std::make_unique<KWinWindows>(log, *bus) : nullptr;
    case LinuxSession::Compositor::gnomeShell:
        // Kept while the extension is off too: switched on from the settings window, it answers at once.
        return bus ? std::make_unique<GnomeShellWindows>(log, *bus, std::move(reachChanged)) : nullptr;
    case LinuxSession::Compositor::sway:
        if (!session.swaySocket.empty()) {
            return std::make_unique<SwayWindows>(log, SwayWindows::Options{.socket = session.swaySocket});
        }
        break;
    case LinuxSession::Compositor::other:
        break;
    }
    return nullptr;
}

// Tells the taps the chords an X11 desktop keeps for its own shortcuts, as they are now and each time the
// person changes them, until the watch goes. GNOME's window manager, Cinnamon's that came from it and MATE's
// grab most of them on the focused window's frame, where the X server would hand them to the program's grabs
// on the root first; KDE's shortcut daemon grabs on the root, where the program's grab takes the key as well.
// Xfce's, LXQt's and MATE's settings daemon (its system and media keys) grab on the root, where the server
// refuses the program's grab: theirs name the chords in the log.
DesktopShortcutsWatch followDesktopShortcuts(const LinuxSession& session, LinuxInputTap& taps) {
    if (session.isWayland()) {
        return {};
    }
    auto tell = [&taps](std::vector<DesktopShortcut> shortcuts) {
        taps.setDesktopShortcuts(std::move(shortcuts));
    };
    if (const auto desktop = keybindingDesktop(session.desktop)) {
        return watchDesktopKeybindings(*desktop, std::move(tell));
    }
    const auto config = configHome();
    if (session.desktop.family == DesktopFamily::kde || kwinOnX11(session)) {
        return std::make_unique<DesktopShortcutsFileWatch>(
            kdeGlobalShortcutsFile(config), [config] { return kdeGlobalShortcuts(config); }, std::move(tell));
    }
    if (isXfce(session.desktop)) {
        return std::make_unique<DesktopShortcutsFileWatch>(
            xfceKeyboardShortcutsFile(config), [] { return xfceKeyboardShortcuts(); }, std::move(tell));
    }
    if (isLxqt(session.desktop)) {
        return std::make_unique<DesktopShortcutsFileWatch>(
            lxqtGlobalShortcutsFile(config), [config] { return lxqtGlobalShortcuts(config); },
            std::move(tell));
    }
    return {};
}

// KWin refuses every request of an X11 client's to move or resize a window it has tiled, and nothing on
// the X side tells which it has: its window channel tells, and takes a window out of its tile.
std::unique_ptr<KWinWindows> kwinTiles(EventLog& log, const LinuxSession& session, BusService* bus) {
    if (!kwinOnX11(session) || !bus) {
        return nullptr;
    }
    return std::make_unique<KWinWindows>(
        log, *bus,
        KWinWindows::Options{.xwayland = false,
                             .withoutAnswers = "windows KWin has tiled stay where they are"});
}

HeldWindowRelease tileRelease(KWinWindows* tiles) {
    if (!tiles) {
        return {};
    }
    return [tiles](xcb_window_t window) { return tiles->untile(window); };
}

// What the compositor's window channel does for the session now.
enum class ChannelState {
    none,    // the program has no channel for this compositor
    answers, // windows, running applications, displays and the pointer go through it
    silent,  // it is there but does not answer: Fernwright's GNOME Shell extension is off or not loaded
    late,    // GNOME Shell has not answered in time yet
};

ChannelState channelStateOf(GnomeShellReach reach) {
    switch (reach) {
    case GnomeShellReach::answers:
        return ChannelState::answers;
    case GnomeShellReach::off:
        return ChannelState::silent;
    case GnomeShellReach::late:
        break;
    }
    return ChannelState::late;
}

// What serves the session's windows and posted input, for the line that names the session.
struct SessionReach {
    ChannelState channel = ChannelState::none;
    std::string channelName{}; // as the settings window names it
    bool movesPointer = true;  // the channel can move the pointer
    bool posts = true;         // on Wayland: keys and clicks can be posted
    std::string noDevices{};   // on Wayland: why the program has no devices of its own, as a clause
};

std::string windowsReach(const std::string& compositor, const SessionReach& reach) {
    switch (reach.channel) {
    case ChannelState::answers:
        return fmt::format("Windows, running applications, displays and the pointer go through {}{}",
                           compositor,
                           reach.movesPointer ? "" : ", which cannot move the pointer on its own");
    case ChannelState::silent:
        return fmt::format(
            "Windows, running applications, displays and the pointer go through {}, which is not "
            "answering: until it is switched on, window actions, application lists, display "
            "lists and pointer moves answer as unavailable",
            reach.channelName);
    case ChannelState::late:
        return fmt::format(
            "Windows, running applications, displays and the pointer go through {}, but {} has not answered "
            "in time yet (it is busy with its start, or the machine is loaded): until it answers, window "
            "actions, application lists, display lists and pointer moves answer as unavailable",
            reach.channelName, compositor);
    case ChannelState::none:
        break;
    }
    return fmt::format(
        "Windows, running applications, displays and the pointer have no Wayland service on {} "
        "yet, so window actions, application lists, display lists and pointer moves answer as "
        "unavailable",
        compositor);
}

// Why nothing is posted on a Wayland session, with why the program has no devices of its own (noDevices).
// KWin's fake input is the way a person opens most easily there.
std::string unpostedReason(const LinuxSession& session, const std::string& noDevices) {
    if (onKwin(session)) {
        return fmt::format(
            ". KWin does not let Fernwright post keys and clicks through its fake input (it does "
            "for an installed Fernwright, or a build started with scripts/run.sh) and {}, so "
            "posted keys and clicks answer as unavailable",
            noDevices);
    }
    return fmt::format(
        ". Keys and clicks cannot be posted: {}, so posted keys and clicks answer as unavailable", noDevices);
}

// The one line that names the session and what it leaves out; the services that are left out say nothing
// more of it.
std::string sessionLine(const LinuxSession& session, const X11Display& display, const SessionReach& reach) {
    if (!session.isWayland()) {
        if (!display) {
            return fmt::format(
                "Session: X11 ({}); every service goes through the X server, so without one no "
                "key or button binding fires, and window actions, application lists, display "
                "lists, pointer moves and posted keys and clicks answer as unavailable",
                display.error());
        }
        return fmt::format("Session: X11 (display {}); every service goes through the X server", *display);
    }
    const std::string compositor = session.compositorName();
    return fmt::format("Session: Wayland on {}; keys and buttons are read from the input devices. {}{}",
                       compositor, windowsReach(compositor, reach),
                       reach.posts ? "" : unpostedReason(session, reach.noDevices));
}

} // namespace

LinuxPlatform::LinuxPlatform(EventLog& log, Executor& mainQueue, std::filesystem::path defaultsFile,
                             X11Display display, LinuxSession session, ChildEnvironment children)
    : session_(std::move(session))
    , display_(std::move(display))
    , bus_(startBusService(log, session_))
    , layoutFeed_(compositorLayout(log, session_))
    , compositor_(compositorWindows(
          log, session_, bus_.get(),
          // GNOME Shell's channel moves the pointer, and mutter's remote desktop posts where uinput does not.
          [this, &log](GnomeShellReach reach) {
              log.append(sessionLine(session_, display_,
                                     {.channel = channelStateOf(reach), .channelName = windowChannel()}));
          }))
    , kwinTiles_(kwinTiles(log, session_, bus_.get()))
    , processLauncher_(std::move(children))
    , launchNotice_(processLauncher_, log)
    , displays_(log, display_, compositor_.get(), desktopMonitorIdentities(log, session_, bus_.get()))
    , activeWindowCache_(session_.isWayland() ? nullptr
                                              : std::make_unique<ActiveWindowCache>(display_, tappedInput_))
    , activeWindow_(mainQueue, activeWindowCache_.get())
    , accessibility_(log, display_, mainQueue, displays_, compositor_.get(), &activeWindow_,
                     tileRelease(kwinTiles_.get()))
    , workspace_(processLauncher_, log, display_, compositor_.get(), &activeWindow_)
    , pointer_(log, display_, displays_, compositor_.get())
    , eventPoster_(log, display_, postedInput_)
    , permissions_(
          log, display_, session_.isWayland(), [this] { return !postingService().empty(); },
          [this] { return own_.route != nullptr; })
    , userDefaults_(std::move(defaultsFile), log)
    , systemPreferences_(log, display_, DesktopSwipes::of(session_),
                         session_.isWayland() ? desktopDoubleClick(session_)
                                              : LinuxSystemPreferences::DoubleClick())
    , multitouchSource_(log)
    , own_(ownDevices(log, session_))
    , shortcuts_(
          compositorShortcuts(log, session_, layoutFeed_, bus_.get(), own_.route != nullptr,
                              // Asked only once the taps run, after the output is made.
                              [this] { return remoteDesktopOutput_ && remoteDesktopOutput_->keepsPosts(); }))
    , inputTap_(
          log, display_, postedInput_,
          evdevInput(
              log, session_, layoutFeed_, own_, shortcuts_.get(),
              [this]() -> EventPoster& { return eventPoster(); }, heldKeys_),
          // The Wayland posters open theirs at start or on a thread of their own.
          session_.isWayland() ? std::function<void()>() : [this] { eventPoster_.prepare(); }, {},
          &tappedInput_)
    , desktopShortcuts_(followDesktopShortcuts(session_, inputTap_))
    , desktopCommands_(
          processLauncher_, display_, DesktopSession::ofProcess(),
          session_.compositor == LinuxSession::Compositor::gnomeShell ? compositor_.get() : nullptr,
          [cache = activeWindowCache_.get()] { return cache ? cache->windowManager() : std::nullopt; }) {
    // The main thread carries out what a key asks (a window move); under load it should run soon after the
    // key wakes it. A kernel that keeps its own slices is no fault of the person's setup: only the
    // diagnostics say so.
    mainQueue.post([] {
        if (!askShortTimeSlice() && debugTap) {
            std::cout
                << "[sched] the kernel keeps its own time slices (a shorter one is asked from Linux 6.12 "
                   "on), so keys may act later while every CPU is busy"
                << std::endl;
        }
    });
    const auto logSession = [this, &log](bool movesPointer, bool posts) {
        const auto write = [this, &log, movesPointer, posts](ChannelState channel) {
            log.append(sessionLine(session_, display_,
                                   {.channel = channel,
                                    .channelName = windowChannel(),
                                    .movesPointer = movesPointer,
                                    .posts = posts,
                                    .noDevices = own_.missing}));
        };
        if (auto* extension = dynamic_cast<GnomeShellWindows*>(compositor_.get())) {
            // A GNOME Shell slow to answer holds up no start: the line comes with its answer.
            extension->askReach([write](GnomeShellReach reach) { write(channelStateOf(reach)); });
        } else {
            write(compositor_ ? ChannelState::answers : ChannelState::none);
        }
    };
    auto* kwinWindows = dynamic_cast<KWinWindows*>(compositor_.get());
    EvdevOutput* output = nullptr;
    EvdevEventPoster::HeldElsewhere heldElsewhere;
    if (own_.route) {
        output = &uinputOutput_.emplace(own_.route->relay(), own_.route->pointer(),
                                        [this] { return layoutOf(displays_); });
        heldElsewhere = [this] { return own_.route->heldElsewhere().all(); };
    } else if (postsThroughRemoteDesktop(session_)) {
        remoteDesktopTimers_.emplace("remote-desktop");
        output = &remoteDesktopOutput_.emplace(RemoteDesktopOutput::Parts{
            .log = log,
            .open = []() -> tl::expected<std::unique_ptr<RemoteDesktopSession>, std::string> {
                const auto devices = readableInputDevices();
                const bool keyboard =
                    std::any_of(devices.begin(), devices.end(),
                                [](const ReadableInputDevice& device) { return device.node.keys; });
                return MutterRemoteDesktop::open({}, keyboard ? MutterRemoteDesktop::Keyboards::attached
                                                              : MutterRemoteDesktop::Keyboards::none);
            },
            .timers = *remoteDesktopTimers_,
            .warp = compositor_
                        ? RemoteDesktopOutput::Warp([this](Point to) { return compositor_->warpCursor(to); })
                        : RemoteDesktopOutput::Warp()});
        heldElsewhere = [this] { return heldKeys_.all(); };
    } else if (onKwin(session_) &&
               (kwinInput_ = KwinFakeInput::connectInBackground(
                    log, {}, [logSession](bool offered) { logSession(offered, offered); }))) {
        output = kwinInput_.get();
        heldElsewhere = [this] { return heldKeys_.all(); };
        if (auto* shortcuts = dynamic_cast<KGlobalAccelShortcuts*>(shortcuts_.get());
            shortcuts && kwinWindows) {
            firstReleases_ = std::make_unique<KWinFirstReleases>(*kwinWindows);
            firstReleases_->setPost([input = kwinInput_.get()](const std::vector<std::uint16_t>& keys) {
                return input->releaseUnpressed(keys);
            });
            shortcuts->setFirstReleases(firstReleases_.get());
            // The app switcher posts Tab with Alt held, which KWin's own switcher takes.
            firstReleases_->taken({KEY_TAB});
        }
    } else if (mayOfferVirtualInput(session_) &&
               (wlrootsInput_ = WlrootsVirtualInput::connect(
                    {.log = log, .layouts = keyboardLayouts(session_, layoutFeed_), .layout = [this] {
                         return layoutOf(displays_);
                     }}))) {
        // Its keyboard's modifiers are its own: what the person holds elsewhere does not reach its keys.
        output = wlrootsInput_.get();
    }
    // KWin's scripts read the pointer but cannot move it; its fake input can.
    if (kwinWindows && kwinInput_) {
        kwinWindows->setWarp([input = kwinInput_.get()](Point to) { return input->warp(to); });
    }
    if (output) {
        layoutKeys_.emplace(keyboardLayouts(session_, layoutFeed_));
        evdevPoster_.emplace(EvdevEventPoster::Parts{
            .log = log,
            .output = *output,
            .keyOfKeysym = [this](std::uint32_t keysym) { return layoutKeys_->keyOf(keysym); },
            .keyOfKeyCode = [this](std::int64_t keyCode) { return layoutKeys_->keyOfKeyCode(keyCode); },
            .heldElsewhere = std::move(heldElsewhere),
            .switcherFlag = switcherFlagFromEnvironment()});
    }
    // On KWin the session line waits for the fake input's opening, which tells whether anything is posted.
    if (!kwinInput_) {
        logSession(!onKwin(session_), evdevPoster_.has_value());
    }
}

std::optional<KeyboardLayoutSource> LinuxPlatform::ownWindowLayout() const {
    if (!session_.isWayland()) {
        return std::nullopt;
    }
    return keyboardLayouts(session_, layoutFeed_);
}

std::string LinuxPlatform::windowChannel() const {
    if (!session_.isWayland()) {
        return {};
    }
    switch (session_.compositor) {
    case LinuxSession::Compositor::kwin:
        return compositor_ ? "KWin's scripting" : "";
    case LinuxSession::Compositor::gnomeShell:
        return "Fernwright's GNOME Shell extension";
    case LinuxSession::Compositor::sway:
        return compositor_ ? "sway's IPC" : "";
    case LinuxSession::Compositor::other:
        break;
    }
    return {};
}

std::string LinuxPlatform::channelFailure() {
    if (auto* extension = dynamic_cast<GnomeShellWindows*>(compositor_.get())) {
        return extension->failure();
    }
    auto* sway = dynamic_cast<SwayWindows*>(compositor_.get());
    const std::string failure = sway ? sway->failure() : "";
    return failure.empty() ? "" : "does not answer (" + failure + ")";
}

std::string LinuxPlatform::channelFix() const {
    // The socket is the one sway gave the session Fernwright started in; a sway started since has another.
    return dynamic_cast<SwayWindows*>(compositor_.get())
               ? "Start Fernwright again from within the sway session that runs now: $SWAYSOCK names a sway "
                 "that does not answer."
               : "";
}

std::string LinuxPlatform::postingService() const {
    if (own_.route || !evdevPoster_) {
        return {};
    }
    if (kwinInput_) {
        return kwinInput_->offered() ? "KWin's fake input" : "";
    }
    if (wlrootsInput_) {
        return session_.compositor == LinuxSession::Compositor::sway ? "sway's virtual input"
                                                                     : "the compositor's virtual input";
    }
    return "GNOME's remote desktop";
}

std::string LinuxPlatform::postingServiceFix() const {
    // KWin trusts an executable by the desktop entry that starts it: an installed copy has one, a build
    // gets one from scripts/run.sh. KWin is asked only at the start.
    if (own_.route || !kwinInput_ || kwinInput_->offered()) {
        return {};
    }
    return "Let KWin post for Fernwright: install Fernwright (cmake --install), whose desktop entry KWin "
           "trusts, or start a build with scripts/run.sh, which gives it such an entry; then start "
           "Fernwright "
           "again.";
}

} // namespace fw
