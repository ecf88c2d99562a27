#pragma once

#include "base/ThreadTimerLoop.h"
#include "platform/Platform.h"
#include "platform/linux/ChildEnvironment.h"
#include "platform/linux/DesktopShortcutsFileWatch.h"
#include "platform/linux/GnomeSettings.h"
#include "platform/linux/LaunchFailureNotice.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDesktopCommands.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/LinuxPointer.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/LinuxSystemPreferences.h"
#include "platform/linux/LinuxUserDefaults.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/evdev/HeldKeys.h"
#include "platform/linux/evdev/LinuxDeviceRegistry.h"
#include "platform/linux/evdev/LinuxMultitouchSource.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "platform/linux/uinput/LayoutKeys.h"
#include "platform/linux/uinput/UinputOutput.h"
#include "platform/linux/uinput/UinputRoute.h"
#include "platform/linux/wayland/CompositorShortcuts.h"
#include "platform/linux/wayland/gnome/RemoteDesktopOutput.h"
#include "platform/linux/wayland/kwin/KWinFirstReleases.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "platform/linux/wayland/kwin/KwinFakeInput.h"
#include "platform/linux/wayland/wlroots/WlrootsVirtualInput.h"
#include "platform/linux/x11/CompositingManager.h"
#include "platform/linux/x11/X11Session.h"

#include <filesystem>
#include <variant>

namespace fw {

// What follows the shortcuts of an X11 desktop: GNOME's settings, or the file of KDE's, Xfce's or LXQt's;
// nothing elsewhere.
using DesktopShortcutsWatch = std::variant<std::monostate, std::unique_ptr<GnomeSettings::Watch>,
                                           std::unique_ptr<DesktopShortcutsFileWatch>>;

// The program's platform on Linux, its services chosen by the session: an X11 session's go through the X
// server; a Wayland session's read keys and buttons from the input devices, and go through the
// compositor's window channel for windows, running applications, displays and the pointer where the
// compositor has one (answering as on failure where it has none). One log line at start
// says which. Services that are not built for Linux yet answer as the program's own failure paths expect
// (not trusted, no displays, nothing posted) and say so once in the activity log; none pretends to have
// worked.
class LinuxPlatform final : public Platform {
public:
    // mainQueue: the main thread's queue, where window writes gathered during an action go out once it has
    // run. defaultsFile: where the preferences are kept. display: the X server the X11 services talk to
    // (each over a connection of its own, opened here), by default this session's. children: the environment
    // of the programs it starts.
    LinuxPlatform(EventLog& log, Executor& mainQueue, std::filesystem::path defaultsFile,
                  X11Display display = x11DisplayFromEnvironment(),
                  LinuxSession session = LinuxSession::ofProcess(), ChildEnvironment children = {});

    const X11Display& x11Display() const { return display_; }
    const LinuxSession& session() const { return session_; }
    // Whether the desktop shows what lies behind a translucent window, asked afresh each time: always on
    // Wayland, whose compositor draws every window, Xwayland's too; on X11 while a compositing manager runs.
    bool composited() const { return session_.isWayland() || compositing_.running(); }
    // The desktop's own service that posts keys and clicks where the program has no devices of its own
    // ("GNOME's remote desktop", "KWin's fake input", "sway's virtual input"); empty where there is none.
    std::string postingService() const;
    // What lets that service post for the program where it refuses it; empty where it serves or there is
    // none.
    std::string postingServiceFix() const;
    // Why a writable /dev/uinput made none of the program's own devices, as a clause; empty where it made
    // them, or where it is not writable or the session is X11.
    std::string ownDevicesFailure() const { return own_.failure; }
    // The compositor's channel for windows, displays and the pointer by name ("KWin's scripting",
    // "Fernwright's GNOME Shell extension", which answers only once switched on); empty where there is none.
    std::string windowChannel() const;
    // What that channel fails at inside the compositor while the compositor runs it, in the channel's words,
    // or that it does not answer and why ("does not answer (…: Connection refused)"); empty where it fails at
    // nothing, or tells of no such failure.
    std::string channelFailure();
    // What mends a channel that does not answer where the platform knows; empty elsewhere.
    std::string channelFix() const;
    // The keyboard layout of the keys pressed in the program's own windows on Wayland, where no X server maps
    // them: the one the taps read the desktop's keys with (sway's, as sway tells it); none on X11.
    std::optional<KeyboardLayoutSource> ownWindowLayout() const;
    // The program's own service on the session bus; on Wayland only, and nothing when the bus is out of
    // reach.
    BusService* busService() { return bus_.get(); }

    Accessibility& accessibility() override { return accessibility_; }
    Displays& displays() override { return displays_; }
    Workspace& workspace() override { return workspace_; }
    Pointer& pointer() override { return pointer_; }
    EventPoster& eventPoster() override {
        return evdevPoster_ ? static_cast<EventPoster&>(*evdevPoster_) : eventPoster_;
    }
    ProcessLauncher& processLauncher() override { return launchNotice_; }
    Permissions& permissions() override { return permissions_; }
    UserDefaults& userDefaults() override { return userDefaults_; }
    SystemPreferences& systemPreferences() override { return systemPreferences_; }
    MultitouchSource& multitouchSource() override { return multitouchSource_; }
    DeviceRegistry& deviceRegistry() override { return deviceRegistry_; }
    LinuxInputTap& inputTap() override { return inputTap_; }
    DesktopCommands& desktopCommands() override { return desktopCommands_; }

    // On Wayland where they can be made: the program's own devices, which take keys and buttons from the
    // desktop for the taps and post keys and clicks; where they cannot, why, as a clause ("/dev/uinput is
    // not writable").
    struct OwnDevices {
        std::unique_ptr<UinputRoute> route{};
        std::string missing{};
        std::string failure{}; // where the node is writable: why no devices could be made through it
    };

private:
    LinuxSession session_;
    X11Display display_;
    CompositingManager compositing_{display_};
    PostedInputLedger postedInput_; // shared by the poster and the taps
    std::unique_ptr<BusService> bus_;
    // The keyboard layout the compositor tells (sway's), which every reading of the layout below follows.
    std::shared_ptr<KeyboardLayoutFeed> layoutFeed_;
    std::unique_ptr<CompositorWindows> compositor_; // where the Wayland compositor has a window channel
    // Where KWin manages the X11 windows: its window channel, which alone moves a window KWin has tiled.
    std::unique_ptr<KWinWindows> kwinTiles_;
    LinuxProcessLauncher processLauncher_;
    // What the actions start: a program they name that cannot be started is said once in the log; the
    // services below report their own failures.
    LaunchFailureNotice launchNotice_;
    LinuxDisplays displays_;
    // The input events the X taps read, which tell whether the cache of the active window answers for a key;
    // on an X11 session without a compositor's window channel.
    TappedInput tappedInput_;
    std::unique_ptr<ActiveWindowCache> activeWindowCache_;
    ActiveWindowMemo activeWindow_; // one read per turn for the workspace and the accessibility windows
    LinuxAccessibility accessibility_;
    LinuxWorkspace workspace_;
    LinuxPointer pointer_;
    LinuxEventPoster eventPoster_;
    LinuxPermissions permissions_;
    LinuxUserDefaults userDefaults_;
    LinuxSystemPreferences systemPreferences_;
    LinuxMultitouchSource multitouchSource_;
    LinuxDeviceRegistry deviceRegistry_;
    OwnDevices own_;
    std::optional<UinputOutput> uinputOutput_;
    // On GNOME's Wayland without uinput: posting through mutter's remote desktop, whose idle sessions close
    // on a loop of their own, which stops first.
    std::optional<RemoteDesktopOutput> remoteDesktopOutput_;
    std::optional<ThreadTimerLoop> remoteDesktopTimers_;
    // On Plasma's Wayland without uinput: posting through KWin's fake input.
    std::unique_ptr<KwinFakeInput> kwinInput_;
    // There too: KWin's record of each key its shortcuts take, written ahead of the person's first release.
    std::unique_ptr<KWinFirstReleases> firstReleases_;
    // On sway's and other wlroots compositors' Wayland without uinput: posting through their virtual
    // keyboard and pointer.
    std::unique_ptr<WlrootsVirtualInput> wlrootsInput_;
    std::optional<LayoutKeys> layoutKeys_; // guarded by the output, which every post holds
    std::optional<EvdevEventPoster> evdevPoster_;
    // On Wayland where the compositor takes keys as its own shortcuts for the taps.
    std::unique_ptr<CompositorShortcuts> shortcuts_;
    HeldKeys heldKeys_; // on every device, as the compositor's relay reads them
    LinuxInputTap inputTap_;
    DesktopShortcutsWatch desktopShortcuts_; // tells inputTap_, so it goes first
    LinuxDesktopCommands desktopCommands_;
};

} // namespace fw
