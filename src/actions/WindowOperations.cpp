// The window machinery of Actions and the executors built only on it: maximize, unmaximize, center, toggle
// fullscreen, minimize and hide.

#include "actions/Actions.h"
#include "actions/RectText.h"
#include "platform/AXNames.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

// The screens with the height of the primary one, around which their frames flip into global coordinates.
struct ScreenList {
    std::vector<ScreenInfo> screens;
    double primaryMaxY = 0;
};

// Nullopt when the system lists no screens, so callers can take front() as the primary screen
// without checking.
std::optional<ScreenList> screenList(const Displays& displays) {
    auto screens = displays.screens();
    if (screens.empty()) {
        return std::nullopt;
    }
    const double primaryMaxY = screens.front().frame.maxY();
    return ScreenList{std::move(screens), primaryMaxY};
}

// The usable area of the first screen with that display number, in global coordinates.
std::optional<Rect> usableAreaOf(const ScreenList& list, std::optional<DisplayId> display) {
    // Nullopt when no screen carries that number, such as a display that has gone away.
    const auto found = std::ranges::find(list.screens, display, &ScreenInfo::displayId);
    if (found == list.screens.end()) {
        return std::nullopt;
    }
    return flipScreenRect(found->usableFrame, list.primaryMaxY);
}

// start, then lowered to at most limit − length where it would overhang, then raised to at least minimum.
double clampStart(double start, double length, double minimum, double limit) {
    // For start 1300, length 400 and an area from 0 to 1440, 1700 exceeds 1440, so start becomes
    // 1040. For length 1600, start drops to −160 and is raised back to 0: the minimum wins and the
    // window overhangs past limit.
    if (start + length > limit) {
        start = limit - length;
    }
    return std::max(start, minimum);
}

} // namespace

// Asks the frontmost application's accessibility element for its focused window. No frontmost
// application, a missing attribute or a value that is not an element all give nullopt.
std::optional<Actions::FocusedWindow> Actions::focusedWindow() {
    const auto app = platform_.workspace().frontmostApplication();
    if (!app) {
        return std::nullopt;
    }
    Accessibility& ax = platform_.accessibility();
    const auto window = ax.attribute(ax.applicationElement(app->pid), ax::focusedWindow);
    if (!window || !std::holds_alternative<AXElement>(*window)) {
        return std::nullopt;
    }
    return FocusedWindow{app->pid, std::get<AXElement>(*window)};
}

std::optional<Actions::FramedWindow> Actions::focusedWindowWithFrame() {
    const auto focused = focusedWindow();
    const auto current = focused ? frame(focused->window) : std::nullopt;
    if (!current) {
        return std::nullopt;
    }
    return FramedWindow{*focused, *current};
}

// tag prefixes the trace line for each failure, so "max" writes "[max] no screens". The target is
// the usable area that targetVisibleFrameAX picks.
std::optional<Actions::TargetedWindow> Actions::focusedWindowWithTarget(std::string_view tag,
                                                                        bool onMainScreen) {
    const auto current = focusedWindowWithFrame();
    if (!current) {
        trace_.line(fmt::format("[{}] no focused window / frame", tag));
        return std::nullopt;
    }
    const auto target = targetVisibleFrameAX(current->frame, onMainScreen);
    if (!target) {
        trace_.line(fmt::format("[{}] no screens", tag));
        return std::nullopt;
    }
    return TargetedWindow{*current, *target};
}

// Position and size must both read back with the expected value types; if either is missing, the
// result is nullopt rather than a partial frame.
std::optional<Rect> Actions::frame(const AXElement& window) {
    Accessibility& ax = platform_.accessibility();
    const auto position = ax.attribute(window, ax::position);
    if (!position || !std::holds_alternative<Point>(*position)) {
        return std::nullopt;
    }
    const auto size = ax.attribute(window, ax::size);
    if (!size || !std::holds_alternative<Size>(*size)) {
        return std::nullopt;
    }
    return Rect(std::get<Point>(*position), std::get<Size>(*size));
}

void Actions::setFrame(const AXElement& window, const Rect& rect) {
    const auto position = makePointValue(rect.origin);
    const auto size = makeSizeValue(rect.size);
    // When either value cannot be made, nothing is written, so the window is never moved without
    // being resized.
    if (!position || !size) {
        return;
    }
    Accessibility& ax = platform_.accessibility();
    // The size is written before and after the position, so the last size write happens with the
    // window already at its new origin.
    ax.setAttribute(window, ax::size, *size);
    ax.setAttribute(window, ax::position, *position);
    ax.setAttribute(window, ax::size, *size);
}

bool Actions::enhancedUIEnabled(const AXElement& application) {
    const auto value = platform_.accessibility().attribute(application, ax::enhancedUserInterface);
    // A missing value, or one that numberAsBool cannot read, counts as off.
    return value && numberAsBool(*value).value_or(false);
}

// The attribute is switched off only when it was on, and restored only then, so an application
// that never had it on sees no writes to it.
void Actions::withEnhancedUIOff(ProcessId pid, const std::function<void()>& writes) {
    Accessibility& ax = platform_.accessibility();
    const AXElement application = ax.applicationElement(pid);
    const bool enhanced = enhancedUIEnabled(application);
    if (enhanced) {
        ax.setAttribute(application, ax::enhancedUserInterface, false);
    }
    writes();
    if (enhanced) {
        ax.setAttribute(application, ax::enhancedUserInterface, true);
    }
}

void Actions::writeFrame(const FocusedWindow& focused, const Rect& rect, bool guarded) {
    if (guarded) {
        // Callers pass fixSlowResize as guarded; relocate always passes true.
        withEnhancedUIOff(focused.pid, [&] { setFrame(focused.window, rect); });
    } else {
        setFrame(focused.window, rect);
    }
}

// With onMainScreen, the primary screen's usable area is used; otherwise the display holding most
// of the window decides, with the primary screen as the fallback when no screen matches.
std::optional<Rect> Actions::targetVisibleFrameAX(const Rect& window, bool onMainScreen) {
    const auto list = screenList(platform_.displays());
    if (!list) {
        return std::nullopt;
    }
    const ScreenInfo& primary = list->screens.front();
    if (onMainScreen) {
        return flipScreenRect(primary.usableFrame, list->primaryMaxY);
    }
    // With no display picked, the first screen without a display number stands in.
    const auto picked = screens_.displayMostlyContaining(window);
    return usableAreaOf(*list, picked).value_or(flipScreenRect(primary.usableFrame, list->primaryMaxY));
}

std::optional<Rect> Actions::visibleFrameAX(DisplayId display) {
    const auto list = screenList(platform_.displays());
    if (!list) {
        return std::nullopt;
    }
    // Nullopt both when there are no screens and when no screen has that display number.
    return usableAreaOf(*list, display);
}

Rect Actions::clampOnScreen(const Rect& rect, const Rect& area) {
    // Each axis is clamped on its own and the size is kept, so a window larger than the area
    // aligns to the area's minimum edge.
    return {clampStart(rect.minX(), rect.width(), area.minX(), area.maxX()),
            clampStart(rect.minY(), rect.height(), area.minY(), area.maxY()), rect.width(), rect.height()};
}

void Actions::relocate(const AXElement& window, ProcessId pid, const Rect& from, DisplayId toDisplay) {
    const auto source = targetVisibleFrameAX(from, false);
    const auto destination = visibleFrameAX(toDisplay);
    // Equal areas mean the window already sits on the destination screen's area, so nothing is
    // written.
    if (!source || !destination || *source == *destination) {
        return;
    }
    writeFrame({pid, window}, carriedOnto(from, *source, *destination), true);
}

// Gives a compact form such as "(10,25 800×600)", unlike rectText's four decimals.
std::string Actions::fmt(const Rect& rect) {
    // Rounded to whole points as the C formatter rounds, at any magnitude.
    return fmt::format("({:.0f},{:.0f} {:.0f}\u00d7{:.0f})", rect.minX(), rect.minY(), rect.width(),
                       rect.height());
}

void Actions::maximizeFocusedWindow(bool fixSlowResize) {
    const auto current = focusedWindowWithTarget("max", false);
    if (!current) {
        return;
    }
    const Rect& target = current->target;
    trace_.line("[max] window=" + rectText(current->frame) + " target=" + rectText(target));
    if (current->frame == target) {
        return;
    }
    // One saved frame per process: maximizing another window of the same application replaces it.
    // An unchanged frame returns above without saving, which keeps any earlier entry.
    savedFrames_[current->focused.pid] = {current->focused.window, current->frame};
    writeFrame(current->focused, target, fixSlowResize);
    // Reading the frame back costs another accessibility call, so it happens only while tracing.
    if (!trace_.enabled()) {
        return;
    }
    if (const auto actual = frame(current->focused.window); actual && *actual != target) {
        trace_.line("[max] app clamped frame: wanted " + rectText(target) + " got " + rectText(*actual));
    }
}

void Actions::unmaximizeFocusedWindow(bool fixSlowResize) {
    const auto focused = focusedWindow();
    if (!focused) {
        return;
    }
    const auto saved = savedFrames_.find(focused->pid);
    // The entry belongs to another window of the application: it stays for that window.
    if (saved == savedFrames_.end() || saved->second.window != focused->window) {
        return;
    }
    writeFrame(*focused, saved->second.frame, fixSlowResize);
    // Erased after the restore, so a second unmaximize does nothing until the window is maximized
    // again.
    savedFrames_.erase(saved);
}

void Actions::centerFocusedWindow(bool onMainScreen) {
    const auto current = focusedWindowWithTarget("center", onMainScreen);
    if (!current) {
        return;
    }
    // A window larger than the area overhangs on both sides: centring never resizes.
    const Size size = current->frame.size;
    const Point middle = current->target.center();
    // For a target of (0, 25, 1440, 875), the centre is (720, 462.5), so an 800×600 window gets
    // its origin at (320, 162.5).
    const Rect centred(Point{middle.x - size.width * 0.5, middle.y - size.height * 0.5}, size);
    trace_.line("[center] window=" + rectText(current->frame) + " target=" + rectText(centred) +
                " main=" + (onMainScreen ? "true" : "false"));
    // Written without clamping and without the enhanced-interface guard.
    setFrame(current->focused.window, centred);
}

void Actions::toggleFullscreen() {
    const auto focused = focusedWindow();
    if (!focused) {
        trace_.line("[fullscreen] no focused window");
        return;
    }
    Accessibility& ax = platform_.accessibility();
    // Anything but a readable true counts as not full screen.
    const auto value = ax.attribute(focused->window, ax::fullScreen);
    const bool wasFullScreen = value && numberAsBool(*value).value_or(false);
    // The write asks for the opposite state; on failure, the trace shows the numeric accessibility
    // error.
    const AXError result = ax.setAttribute(focused->window, ax::fullScreen, !wasFullScreen);
    trace_.line(std::string("[fullscreen] ") + (wasFullScreen ? "exit" : "enter") + " \u2192 " +
                (result == AXError::success ? "ok" : "failed (" + std::to_string(code(result)) + ")"));
}

void Actions::minimizeFocusedWindow() {
    if (const auto focused = focusedWindow()) {
        // Without a focused window, nothing happens and nothing is traced, unlike
        // toggleFullscreen.
        platform_.accessibility().setAttribute(focused->window, ax::minimized, true);
    }
}

void Actions::hideFrontmostApplication() {
    if (const auto app = platform_.workspace().frontmostApplication()) {
        // Hides the frontmost application as a whole, not only its focused window.
        platform_.workspace().hide(app->pid);
    }
}

} // namespace fw
