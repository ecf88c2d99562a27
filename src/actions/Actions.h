#pragma once

#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "actions/FiredHUD.h"
#include "actions/KeyEventSource.h"
#include "actions/MenuBarActuator.h"
#include "actions/Pause.h"
#include "actions/Screens.h"
#include "base/Executor.h"
#include "log/EventLog.h"
#include "platform/Platform.h"
#include "profiles/ActionSpec.h"
#include "profiles/DeviceKind.h"
#include "profiles/GridDirection.h"
#include "profiles/GridEdgeBehavior.h"
#include "profiles/GridPositioning.h"
#include "profiles/GridSpec.h"
#include "profiles/HUDConfig.h"
#include "profiles/ScreenRef.h"
#include "profiles/ScreenTarget.h"
#include "profiles/ZoneDetection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The executors of the actions and the state they share. They act on the focused window of the frontmost
// application, on the displays and on the pointer through the platform, log what the user needs to know to
// the activity log and leave "--debug" traces. Every member runs on the main thread, except those of the
// action entry and the posted keys, scripts, files and URLs, which say so.
//
// The members are defined by area: the window machinery and window executors in WindowOperations.cpp, display
// moves and the pointer in DisplayMoves.cpp, the grid zone moves in GridZoneMoves.cpp, the action entry in
// ActionEntry.cpp, posted keys and system commands in PostedKeys.cpp, scripts, files and URLs in Scripts.cpp.
class Actions {
public:
    struct FocusedWindow {
        ProcessId pid = 0;
        AXElement window;
    };

    // A maximized window and its frame before, kept so that unmaximize can restore it.
    struct SavedFrame {
        AXElement window;
        Rect frame;
        bool operator==(const SavedFrame&) const = default;
    };

    // What the action entry needs besides the platform: the main queue on which the executors run, the app
    // switcher, the on-screen message, and the pause between posted keys.
    struct Runtime {
        Executor& mainQueue;
        AppSwitcher& appSwitcher;
        FiredHUD& hud;
        Pause& pause;
    };

    Actions(Platform& platform, EventLog& log, DebugTrace& trace, Runtime runtime);

    // Window machinery. Every rectangle is in global coordinates (origin top-left of the primary display,
    // y down).
    std::optional<FocusedWindow> focusedWindow();
    std::optional<Rect> frame(const AXElement& window);
    // Size, position, size: an application that limits a window's size to the display it is on takes the
    // final size only once the window has arrived. Nothing is written when the rectangle is not finite.
    void setFrame(const AXElement& window, const Rect& rect);
    bool enhancedUIEnabled(const AXElement& application);
    // The usable area of the display that holds most of the window, or of the primary display.
    std::optional<Rect> targetVisibleFrameAX(const Rect& window, bool onMainScreen);
    std::optional<Rect> visibleFrameAX(DisplayId display);
    // Moves rect into area where it fits; a larger rect keeps to the area's left or top edge.
    static Rect clampOnScreen(const Rect& rect, const Rect& area);
    // Carries a window to another display, keeping its position and size relative to the usable area.
    void relocate(const AXElement& window, ProcessId pid, const Rect& from, DisplayId toDisplay);
    // "(x,y w×h)" in whole points, the form of the "[grid]" lines.
    static std::string fmt(const Rect& rect);

    // Window executors.
    void maximizeFocusedWindow(bool fixSlowResize);
    void unmaximizeFocusedWindow(bool fixSlowResize);
    void centerFocusedWindow(bool onMainScreen);
    void toggleFullscreen();
    void minimizeFocusedWindow();
    void hideFrontmostApplication();
    const std::map<ProcessId, SavedFrame>& savedFrames() const { return savedFrames_; }

    // Displays and the pointer.
    const Screens& screens() const { return screens_; }
    std::optional<DisplayId> displayID(const ScreenTarget& target, const Rect& windowFrame);
    void moveFocusedWindowToScreen(const ScreenRef& ref);
    void moveFocusedWindowToAdjacentDisplay(bool previous);
    // x and y are points from the top-left corner of the chosen display, or global without a screen.
    void moveCursor(double x, double y, const std::optional<ScreenTarget>& screen);

    // Grid zone moves. The grid and the zone-detection rule are replaced whole on every configuration load.
    const GridSpec& activeGrid() const { return activeGrid_; }
    void setActiveGrid(GridSpec grid) { activeGrid_ = std::move(grid); }
    ZoneDetection zoneDetection() const { return zoneDetection_; }
    void setZoneDetection(ZoneDetection rule) { zoneDetection_ = rule; }
    std::int64_t currentZone(const Rect& frame, const Rect& area) const;
    void moveFocusedWindowToZone(std::int64_t zone, const ScreenTarget& screen);
    void moveFocusedWindowToAdjacentZone(bool previous, bool preserveOtherAxis, GridPositioning positioning);
    void moveFocusedWindowInGrid(GridDirection direction, GridEdgeBehavior edge, bool preserveOtherAxis,
                                 GridPositioning positioning);

    // The one entry every trigger engine calls when a binding fires, from any thread: it never blocks. It
    // shows the binding's on-screen message, whatever becomes of the action, then hands the action to its
    // executor, queued on the main queue, except where an executor queues its own work. from: the kind of
    // touch device that fired; none for keys, key sequences and mouse buttons.
    void run(const ActionSpec& action, std::optional<DeviceKind> from, const std::optional<HUDConfig>& hud,
             std::string_view triggerDescription);

    // Posted keys, media keys and system commands. Any thread; the posting is queued on the main queue.
    KeyEventSource& keyEventSource();
    // One press (down) or release of a media or system key; fine: in quarter steps (Shift and Option held).
    void postAuxKeyEvent(std::int64_t nx, bool down, bool fine);
    // What the desktop cannot do leaves one activity-log line, starting with the command's name.
    void runDesktopCommand(DesktopCommand command);
    // Command-Tab.
    void switchToPreviousApp();
    // Main thread, both. Whether the desktop has an application switcher for posted keys to reach; where it
    // has none, it brings the previous application forward itself, and what it cannot do leaves a log line.
    bool desktopHasSwitcher();
    void switchBackThroughDesktop();

    // Scripts, files and URLs. Any thread; the start is queued on the main queue. The program is not waited
    // for; a start that fails leaves only a "[launch]" trace.
    void launch(std::string path, std::vector<std::string> arguments);
    // An absolute path unchanged, a leading tilde expanded, anything else under ~/.config/fernwright.
    static std::string resolveConfigRelativePath(std::string_view path);

private:
    struct FramedWindow {
        FocusedWindow focused;
        Rect frame;
    };

    // The focused window with the usable area it is to fill or centre in.
    struct TargetedWindow : FramedWindow {
        Rect target;
    };

    // The focused window on the display that holds most of it, with that display's usable area.
    struct GridWindow : FramedWindow {
        DisplayId display = 0;
        Rect area;
    };

    // How a zone move places the window in its target zone.
    struct Placement {
        bool preserveOtherAxis = true;
        GridPositioning positioning = GridPositioning::center;
    };

    // A zone move: from zone `from` into zone `to`, whose rectangle is zoneRect inside the usable area.
    struct ZoneMove {
        std::int64_t from = 0;
        std::int64_t to = 0;
        Rect zoneRect;
        Rect area;
    };

    // Some applications resize slowly, a step at a time, while their enhanced user interface is on: it is
    // switched off for the moment of the writes, and only when it was on.
    void withEnhancedUIOff(ProcessId pid, const std::function<void()>& writes);
    void writeFrame(const FocusedWindow& focused, const Rect& rect, bool guarded);
    // The focused window with its frame; nothing when either is missing.
    std::optional<FramedWindow> focusedWindowWithFrame();
    // Traces "[<tag>] no focused window / frame" or "[<tag>] no screens" when something is missing.
    std::optional<TargetedWindow> focusedWindowWithTarget(std::string_view tag, bool onMainScreen);
    // The display of the first screen under the pointer.
    std::optional<DisplayId> displayUnderPointer();
    std::optional<GridWindow> gridWindow();
    void moveWithinGrid(const GridWindow& at, std::int64_t from, std::int64_t to, Placement placement);
    void spill(const GridWindow& at, std::int64_t from, GridDirection direction, GridEdgeBehavior edge,
               std::optional<DisplayId> onto, Placement placement);
    void wrapWithinGrid(const GridWindow& at, std::int64_t from, GridDirection direction,
                        Placement placement);
    void place(const GridWindow& at, const ZoneMove& move, Placement placement);
    std::string applicationName(ProcessId pid);
    // The "[grid]" diagnostics go to the activity log, and only with "--debug".
    void gridLog(std::string_view message);

    Platform& platform_;
    EventLog& log_;
    DebugTrace& trace_;
    Screens screens_;
    std::map<ProcessId, SavedFrame> savedFrames_;
    GridSpec activeGrid_ = GridSpec::default_();
    ZoneDetection zoneDetection_ = ZoneDetection::center;

    friend class ActionDispatch;
    void postKeystroke(std::uint16_t keyCode, std::uint64_t flags);
    void openFile(std::string path);
    void openURL(std::string url);

    Runtime runtime_;
    KeyEventSource keySource_;
    MenuBarActuator menuBar_;
};

} // namespace fw
