// The display lookups of Actions and the moves that carry a window or the pointer to a display.

#include "actions/Actions.h"
#include "base/Overloaded.h"

#include <algorithm>

namespace fw {

std::optional<DisplayId> Actions::displayID(const ScreenTarget& target, const Rect& windowFrame) {
    // The window's display is the one holding most of windowFrame; the pointer's and a named
    // screen's come from their own lookups, and each is nothing when absent.
    return std::visit(
        Overloaded{
            [&](const ScreenTarget::WindowScreen&) { return screens_.displayMostlyContaining(windowFrame); },
            [&](const ScreenTarget::PointerScreen&) { return displayUnderPointer(); },
            [&](const ScreenTarget::Specific& specific) { return screens_.resolve(specific.screen); },
        },
        target.kind);
}

std::optional<DisplayId> Actions::displayUnderPointer() {
    const auto screens = platform_.displays().screens();
    // Nothing with no screens, or when the pointer is over none of them.
    if (screens.empty()) {
        return std::nullopt;
    }
    const auto under = Screens::screenAt(screens, platform_.pointer().location());
    return under ? under->displayId : std::nullopt;
}

void Actions::moveFocusedWindowToScreen(const ScreenRef& ref) {
    const auto current = focusedWindowWithFrame();
    if (!current) {
        return;
    }
    // A named screen that is not connected leaves one activity-log line and the window unmoved; no
    // focused window leaves nothing.
    const auto display = screens_.resolve(ref);
    if (!display) {
        log_.append("Move to screen: \u201c" + ref.label() +
                    "\u201d isn't connected \u2014 window left where it is");
        return;
    }
    relocate(current->focused.window, current->focused.pid, current->frame, *display);
}

void Actions::moveFocusedWindowToAdjacentDisplay(bool previous) {
    const auto current = focusedWindowWithFrame();
    if (!current) {
        return;
    }
    const auto displays = screens_.arranged();
    // With fewer than two displays, a window on no display, or a display missing from the
    // arrangement, nothing moves and nothing is logged.
    if (displays.size() < 2) {
        return;
    }
    const auto display = screens_.displayMostlyContaining(current->frame);
    if (!display) {
        return;
    }
    const auto here = std::ranges::find(displays, *display, &Screens::Live::displayID);
    if (here == displays.end()) {
        return;
    }
    // Left to right, wrapping round at either end.
    const auto count = static_cast<std::ptrdiff_t>(displays.size());
    const std::ptrdiff_t index = here - displays.begin();
    // Adding count before the modulo keeps the index non-negative: with 3 displays, previous from
    // index 0 gives (0-1+3)%3 = 2, and next from index 2 gives 0.
    const std::ptrdiff_t target = previous ? (index - 1 + count) % count : (index + 1) % count;
    relocate(current->focused.window, current->focused.pid, current->frame,
             displays[static_cast<std::size_t>(target)].displayID);
}

void Actions::moveCursor(double x, double y, const std::optional<ScreenTarget>& screen) {
    if (!screen) {
        platform_.pointer().warp({x, y});
        return;
    }
    const auto current = focusedWindowWithFrame();
    // Without a focused window an empty rectangle is passed, which only the window-screen target
    // reads.
    const Rect windowFrame = current ? current->frame : Rect();
    const auto display = displayID(*screen, windowFrame);
    const auto bounds = display ? platform_.displays().bounds(*display) : std::nullopt;
    if (!bounds) {
        log_.append("Move cursor: target screen isn't connected \u2014 cursor left where it is");
        return;
    }
    // Offsets by the display's top-left: x 100, y 50 on a display whose bounds start at (1920, 0)
    // lands at (2020, 50).
    platform_.pointer().warp({x + bounds->minX(), y + bounds->minY()});
}

} // namespace fw
