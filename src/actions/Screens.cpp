#include "actions/Screens.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// The system reads at most this many displays for each purpose.
constexpr std::size_t kLiveDisplayLimit = 32;
constexpr std::size_t kOverlapDisplayLimit = 16;

// How far two displays overlap across a direction of travel: in y for left and right, in x for up and down.
double overlapAcross(const Rect& c, const Rect& d, GridDirection direction) {
    if (isHorizontal(direction)) {
        return std::min(c.maxY(), d.maxY()) - std::max(d.minY(), c.minY());
    }
    return std::min(c.maxX(), d.maxX()) - std::max(d.minX(), c.minX());
}

// Whether d lies beyond c's edge in the direction, with one point of tolerance.
bool beyondEdge(const Rect& c, const Rect& d, GridDirection direction) {
    switch (direction) {
    case GridDirection::left:
        return d.maxX() <= c.minX() + 1;
    case GridDirection::right:
        return c.maxX() - 1 <= d.minX();
    case GridDirection::up:
        return d.maxY() <= c.minY() + 1;
    case GridDirection::down:
        return c.maxY() - 1 <= d.minY();
    }
    return false;
}

// Distance between centres along the direction of travel.
double centreDistance(const Rect& c, const Rect& d, GridDirection direction) {
    return isHorizontal(direction) ? std::abs(d.midX() - c.midX()) : std::abs(d.midY() - c.midY());
}

// Where d lies along the direction of travel: the farthest on the side opposite to it scores lowest.
double positionAlong(const Rect& d, GridDirection direction) {
    switch (direction) {
    case GridDirection::right:
        return d.minX();
    case GridDirection::left:
        return -d.maxX();
    case GridDirection::down:
        return d.minY();
    case GridDirection::up:
        return -d.maxY();
    }
    return 0;
}

const Screens::DisplayRect* findDisplay(DisplayId id, const std::vector<Screens::DisplayRect>& among) {
    const auto found = std::ranges::find(among, id, &Screens::DisplayRect::id);
    return found == among.end() ? nullptr : &*found;
}

// The candidate (other than id, overlapping it across the direction and accepted by keep) with the smallest
// score; ties go to the earlier one.
template <class Keep, class Score>
std::optional<DisplayId> bestCandidate(DisplayId id, GridDirection direction,
                                       const std::vector<Screens::DisplayRect>& among, Keep keep,
                                       Score score) {
    const Screens::DisplayRect* current = findDisplay(id, among);
    if (!current) {
        return std::nullopt;
    }
    std::optional<DisplayId> best;
    double bestScore = 0;
    for (const auto& other : among) {
        if (other.id == id || overlapAcross(current->bounds, other.bounds, direction) <= 0 ||
            !keep(current->bounds, other.bounds)) {
            continue;
        }
        const double candidateScore = score(current->bounds, other.bounds);
        if (!best || candidateScore < bestScore) {
            best = other.id;
            bestScore = candidateScore;
        }
    }
    return best;
}

} // namespace

std::vector<Screens::Live> Screens::connected() const {
    std::vector<Live> live;
    for (const auto& screen : displays_.screens()) {
        if (!screen.displayId) {
            continue;
        }
        const auto bounds = displays_.bounds(*screen.displayId);
        const auto hardware = displays_.hardware(*screen.displayId);
        if (!bounds || !hardware) {
            continue;
        }
        live.push_back({ScreenRef{hardware->vendor, hardware->model, hardware->serial, screen.name},
                        *screen.displayId, bounds->minX(), bounds->minY()});
    }
    return live;
}

std::optional<DisplayId> Screens::resolve(const ScreenRef& ref) const {
    const std::string key = ref.matchKey();
    std::optional<Live> choice;
    for (const auto& live : connected()) {
        if (live.ref.matchKey() == key && (!choice || live.originX < choice->originX)) {
            choice = live;
        }
    }
    if (!choice) {
        return std::nullopt;
    }
    return choice->displayID;
}

std::vector<Screens::DisplayRect> Screens::liveDisplays() const {
    return activeDisplayRects(kLiveDisplayLimit);
}

std::optional<DisplayId> Screens::displayMostlyContaining(const Rect& rect) const {
    const auto displays = activeDisplayRects(kOverlapDisplayLimit);
    std::vector<Rect> bounds;
    for (const auto& display : displays) {
        bounds.push_back(display.bounds);
    }
    const auto best = largestOverlap(bounds, rect);
    if (!best) {
        return std::nullopt;
    }
    return displays[*best].id;
}

std::optional<DisplayId> Screens::adjacent(DisplayId id, GridDirection direction,
                                           const std::vector<DisplayRect>& among) {
    return bestCandidate(
        id, direction, among,
        [direction](const Rect& c, const Rect& d) { return beyondEdge(c, d, direction); },
        [direction](const Rect& c, const Rect& d) { return centreDistance(c, d, direction); });
}

std::optional<DisplayId> Screens::wrapTarget(DisplayId id, GridDirection direction,
                                             const std::vector<DisplayRect>& among) {
    return bestCandidate(
        id, direction, among, [](const Rect&, const Rect&) { return true; },
        [direction](const Rect&, const Rect& d) { return positionAlong(d, direction); });
}

std::vector<Screens::Live> Screens::arranged() const {
    auto live = connected();
    std::ranges::stable_sort(live, [](const Live& a, const Live& b) {
        return a.originX < b.originX || (a.originX == b.originX && a.originY < b.originY);
    });
    return live;
}

std::optional<ScreenInfo> Screens::screenAt(const std::vector<ScreenInfo>& screens, Point point) {
    if (screens.empty()) {
        return std::nullopt;
    }
    // Containment is tested in global coordinates, where the pointer lives: flipped into screen coordinates,
    // the top row of a display would count as the bottom row of the display above it.
    const double primaryMaxY = screens.front().frame.maxY();
    const auto found = std::ranges::find_if(screens, [&](const ScreenInfo& screen) {
        return flipScreenRect(screen.frame, primaryMaxY).contains(point);
    });
    return found == screens.end() ? std::nullopt : std::optional(*found);
}

std::vector<Screens::DisplayRect> Screens::activeDisplayRects(std::size_t limit) const {
    auto ids = displays_.activeDisplays();
    ids.resize(std::min(ids.size(), limit));
    std::vector<DisplayRect> rects;
    for (DisplayId id : ids) {
        // A display that went away between the two reads is left out.
        if (const auto bounds = displays_.bounds(id)) {
            rects.push_back({id, *bounds});
        }
    }
    return rects;
}

} // namespace fw
