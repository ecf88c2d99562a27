#pragma once

#include "platform/Displays.h"
#include "profiles/GridDirection.h"
#include "profiles/ScreenRef.h"

#include <optional>
#include <vector>

namespace fw {

// The connected displays, found by stored identity, by overlap and by direction. Every call reads the
// display configuration afresh; nothing is kept between calls. Main thread.
class Screens {
public:
    // One connected display with a screen number, in screen order.
    struct Live {
        ScreenRef ref;
        DisplayId displayID = 0;
        double originX = 0; // the top-left corner of its bounds, global coordinates
        double originY = 0;
        bool operator==(const Live&) const = default;
    };

    // One display of the active list with its bounds in global coordinates.
    struct DisplayRect {
        DisplayId id = 0;
        Rect bounds;
        bool operator==(const DisplayRect&) const = default;
    };

    explicit Screens(const Displays& displays)
        : displays_(displays) {}

    std::vector<Live> connected() const;
    // Identical monitors that report the same numbers: the leftmost one.
    std::optional<DisplayId> resolve(const ScreenRef& ref) const;
    std::vector<DisplayRect> liveDisplays() const;
    // The first display with the largest share of rect; the first display when rect lies on none.
    std::optional<DisplayId> displayMostlyContaining(const Rect& rect) const;
    // The display beyond the edge of display id in direction (1 point of tolerance) that overlaps it across
    // the direction; among several, the one whose centre is nearest along the direction.
    static std::optional<DisplayId> adjacent(DisplayId id, GridDirection direction,
                                             const std::vector<DisplayRect>& among);
    // When nothing lies beyond the edge: the farthest display on the opposite side that overlaps across.
    static std::optional<DisplayId> wrapTarget(DisplayId id, GridDirection direction,
                                               const std::vector<DisplayRect>& among);
    // connected() from left to right, then top to bottom.
    std::vector<Live> arranged() const;
    // The first of screens (in screen order) whose frame holds point, a global position such as the
    // pointer's.
    static std::optional<ScreenInfo> screenAt(const std::vector<ScreenInfo>& screens, Point point);

private:
    std::vector<DisplayRect> activeDisplayRects(std::size_t limit) const;

    const Displays& displays_;
};

} // namespace fw
