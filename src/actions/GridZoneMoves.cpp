// The grid zone moves of Actions: into a numbered zone, to the next or previous zone, and one zone in a
// direction, spilling onto the neighbouring display at the grid's edge.

#include "actions/Actions.h"
#include "actions/RectText.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>

namespace fw {

namespace {

// One axis of a rectangle.
struct Span {
    double start = 0;
    double length = 0;
};

Span centred(Span zone, double length) {
    return {zone.start + (zone.length - length) * 0.5, length};
}

// Along the travel axis and across it, the part of the window and the part of the zone each positioning
// keeps.
std::pair<Span, Span> positioned(Span zoneAlong, Span zoneAcross, Span windowAlong, Span windowAcross,
                                 GridPositioning positioning) {
    switch (positioning) {
    case GridPositioning::center:
        return {zoneAlong, centred(zoneAcross, windowAcross.length)};
    case GridPositioning::edge:
        return {zoneAlong, {zoneAcross.start, windowAcross.length}};
    case GridPositioning::centerAlongAxis:
        return {centred(zoneAlong, windowAlong.length), windowAcross};
    case GridPositioning::edgeAlongAxis:
        return {{zoneAlong.start, windowAlong.length}, windowAcross};
    }
    return {zoneAlong, zoneAcross};
}

// The first cell along one axis that shares the most with the window's span, its cells' edges given as
// fractions of the area's span; none when no cell shares any of it.
std::optional<std::int64_t> longestShare(const std::vector<double>& edges, Span area, Span window) {
    std::optional<std::int64_t> best;
    double longest = 0;
    for (std::size_t cell = 0; cell + 1 < edges.size(); ++cell) {
        const double start = area.start + edges[cell] * area.length;
        const double end = start + (edges[cell + 1] - edges[cell]) * area.length;
        const double shared = std::min(end, window.start + window.length) - std::max(start, window.start);
        if (shared > longest) {
            best = static_cast<std::int64_t>(cell);
            longest = shared;
        }
    }
    return best;
}

// The zone's rectangle changed so that the window keeps one dimension (see positioned).
Rect keepingOtherAxis(const Rect& zone, const Rect& window, bool horizontal, GridPositioning positioning) {
    const Span zoneX{zone.minX(), zone.width()}, zoneY{zone.minY(), zone.height()};
    const Span windowX{window.minX(), window.width()}, windowY{window.minY(), window.height()};
    if (horizontal) {
        const auto [x, y] = positioned(zoneX, zoneY, windowX, windowY, positioning);
        return {x.start, y.start, x.length, y.length};
    }
    const auto [y, x] = positioned(zoneY, zoneX, windowY, windowX, positioning);
    return {x.start, y.start, x.length, y.length};
}

// The window's own lengths, each cut to the area's: a window spilled onto a smaller display keeps its height
// only as far as that display has room, rather than reaching under its dock or past its edge.
Rect withinLengthsOf(const Rect& window, const Rect& area) {
    return {window.origin,
            Size{std::min(window.width(), area.width()), std::min(window.height(), area.height())}};
}

} // namespace

std::int64_t Actions::currentZone(const Rect& frame, const Rect& area) const {
    if (!(area.width() > 0) || !(area.height() > 0)) {
        return 1;
    }
    if (zoneDetection_ == ZoneDetection::largestOverlap) {
        // A cell's overlap is its column's shared width times its row's shared height, so the largest is
        // the best column in the best row: a stored grid of any size answers in the time of its dividers.
        const auto column = longestShare(GridSpec::boundaries(activeGrid_.columnDividers),
                                         {area.minX(), area.width()}, {frame.minX(), frame.width()});
        const auto row = longestShare(GridSpec::boundaries(activeGrid_.rowDividers),
                                      {area.minY(), area.height()}, {frame.minY(), frame.height()});
        return column && row ? *row * activeGrid_.columns() + *column + 1 : 1;
    }
    const Point point = zoneDetection_ == ZoneDetection::center ? frame.center() : frame.origin;
    return activeGrid_.zone((point.x - area.minX()) / area.width(), (point.y - area.minY()) / area.height());
}

void Actions::moveFocusedWindowToZone(std::int64_t zone, const ScreenTarget& screen) {
    const auto current = focusedWindowWithFrame();
    if (!current) {
        trace_.line("[zone] no focused window / frame");
        return;
    }
    // The display is looked up before the zone: a missing display is the first thing to tell.
    const auto display = displayID(screen, current->frame);
    const auto area = display ? visibleFrameAX(*display) : std::nullopt;
    if (!area) {
        log_.append(fmt::format(
            "Move to zone {}: target screen isn't connected \u2014 window left where it is", zone));
        return;
    }
    const auto rect = activeGrid_.rect(zone, *area);
    if (!rect) {
        log_.append(fmt::format("Move to zone {}: no such zone in the current grid (has {})", zone,
                                activeGrid_.zoneCount()));
        return;
    }
    trace_.line(
        fmt::format("[zone] {} window={} target={}", zone, rectText(current->frame), rectText(*rect)));
    writeFrame(current->focused, *rect, true);
}

void Actions::moveFocusedWindowToAdjacentZone(bool previous, bool preserveOtherAxis,
                                              GridPositioning positioning) {
    const auto at = gridWindow();
    if (!at) {
        return;
    }
    const std::int64_t count = activeGrid_.zoneCount();
    const std::int64_t from = currentZone(at->frame, at->area);
    // Zone n is followed by zone 1, and zone 1 preceded by zone n.
    const std::int64_t to = previous ? (from - 2 + count) % count + 1 : from % count + 1;
    trace_.line(fmt::format("[zone] {} \u2192 {}", from, to));
    moveWithinGrid(*at, from, to, {preserveOtherAxis, positioning});
}

void Actions::moveFocusedWindowInGrid(GridDirection direction, GridEdgeBehavior edge, bool preserveOtherAxis,
                                      GridPositioning positioning) {
    const auto at = gridWindow();
    if (!at) {
        return;
    }
    const std::int64_t from = currentZone(at->frame, at->area);
    gridLog(fmt::format("[grid] move {} edge={}: at zone {} on display {:#x} win={}", toString(direction),
                        toString(edge), from, at->display, fmt(at->frame)));
    if (const auto neighbour = activeGrid_.neighbor(from, direction, edge)) {
        moveWithinGrid(*at, from, *neighbour, {preserveOtherAxis, positioning});
        return;
    }
    switch (edge) {
    case GridEdgeBehavior::clamp:
    case GridEdgeBehavior::wrap:
        gridLog(fmt::format("[grid] off-edge {}, clamp \u2014 no move", toString(direction)));
        return;
    case GridEdgeBehavior::spill:
    case GridEdgeBehavior::spillWrap: {
        const auto displays = screens_.liveDisplays();
        auto onto = Screens::adjacent(at->display, direction, displays);
        if (!onto && edge == GridEdgeBehavior::spillWrap) {
            onto = Screens::wrapTarget(at->display, direction, displays);
        }
        spill(*at, from, direction, edge, onto, {preserveOtherAxis, positioning});
        return;
    }
    }
}

std::optional<Actions::GridWindow> Actions::gridWindow() {
    const auto current = focusedWindowWithFrame();
    const auto display = current ? screens_.displayMostlyContaining(current->frame) : std::nullopt;
    const auto area = display ? visibleFrameAX(*display) : std::nullopt;
    if (!area || activeGrid_.zoneCount() < 1) {
        return std::nullopt;
    }
    return GridWindow{*current, *display, *area};
}

void Actions::moveWithinGrid(const GridWindow& at, std::int64_t from, std::int64_t to, Placement placement) {
    const auto rect = activeGrid_.rect(to, at.area);
    if (!rect) {
        gridLog(fmt::format("[grid] zone {} has no rect \u2014 no move", to));
        return;
    }
    place(at, {from, to, *rect, at.area}, placement);
}

void Actions::spill(const GridWindow& at, std::int64_t from, GridDirection direction, GridEdgeBehavior edge,
                    std::optional<DisplayId> onto, Placement placement) {
    const auto area = onto ? visibleFrameAX(*onto) : std::nullopt;
    if (!area) {
        if (edge == GridEdgeBehavior::spillWrap) {
            wrapWithinGrid(at, from, direction, placement);
        } else {
            gridLog(fmt::format("[grid] spill {}: no adjacent display \u2014 no move", toString(direction)));
        }
        return;
    }
    // Moving right enters the first column of the same row, down the top row of the same column, and so on.
    const std::int64_t entry =
        activeGrid_.entryZone(direction, activeGrid_.perpendicularIndex(from, direction));
    gridLog(fmt::format("[grid] spill {} \u2192 display {:#x} zone {}", toString(direction), *onto, entry));
    const auto rect = activeGrid_.rect(entry, *area);
    if (!rect) {
        gridLog(fmt::format("[grid] zone {} has no rect \u2014 no move", entry));
        return;
    }
    place(at, {from, entry, *rect, *area}, placement);
}

void Actions::wrapWithinGrid(const GridWindow& at, std::int64_t from, GridDirection direction,
                             Placement placement) {
    const auto wrapped = activeGrid_.neighbor(from, direction, GridEdgeBehavior::wrap);
    if (!wrapped) {
        gridLog(fmt::format("[grid] spill {}: no adjacent display \u2014 no move", toString(direction)));
        return;
    }
    gridLog(
        fmt::format("[grid] spill {}: no adjacent display \u2014 wrapping within grid", toString(direction)));
    moveWithinGrid(at, from, *wrapped, placement);
}

void Actions::place(const GridWindow& at, const ZoneMove& move, Placement placement) {
    const auto axis = activeGrid_.moveAxis(move.from, move.to);
    const Rect target = placement.preserveOtherAxis && axis != GridSpec::MoveAxis::none
                            ? keepingOtherAxis(move.zoneRect, withinLengthsOf(at.frame, move.area),
                                               axis == GridSpec::MoveAxis::horizontal, placement.positioning)
                            : move.zoneRect;
    const std::string name = applicationName(at.focused.pid);
    const AXElement& window = at.focused.window;
    // One clamp pass keeps on the destination display a window the application would not size down.
    withEnhancedUIOff(at.focused.pid, [&] {
        setFrame(window, target);
        if (const auto actual = frame(window)) {
            const Rect clamped = clampOnScreen(*actual, move.area);
            if (clamped != *actual) {
                setFrame(window, clamped);
            }
        }
    });
    const auto result = frame(window);
    const bool fitted = result && *result == target;
    gridLog(fmt::format("[grid] {}: zone {}\u2192{} {} cur={} target={} result={}{}", name, move.from,
                        move.to, toString(axis), fmt(at.frame), fmt(target), result ? fmt(*result) : "?",
                        fitted ? "" : "  \u26a0\ufe0e(didn't fit zone)"));
}

std::string Actions::applicationName(ProcessId pid) {
    const auto app = runningApplication(platform_.workspace(), pid);
    return app && app->name ? *app->name : fmt::format("pid {}", pid);
}

void Actions::gridLog(std::string_view message) {
    if (trace_.enabled()) {
        log_.append(message);
    }
}

} // namespace fw
