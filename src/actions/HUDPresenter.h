#pragma once

#include "actions/HUDContentView.h"
#include "platform/Geometry.h"

#include <optional>

namespace fw {

// The window that draws the on-screen message, as the overlay drives it. The overlay decides what is shown,
// where and for how long; the presenter only draws. Main thread only.
class HUDPresenter {
public:
    virtual ~HUDPresenter() = default;

    // The card's size for content in points: as wide as its longest line, texts wrapped within
    // HUDContentView::proposedWidth, padding included.
    virtual Size fittedSize(const HUDContentView& content) = 0;
    // Puts the card on screen at frame (global coordinates, sized by pixelsPerPoint), fully opaque, without
    // taking focus or activating the program. A card still on screen is replaced.
    virtual void present(const HUDContentView& content, const Rect& frame) = 0;
    // Starts fading the card out over the given seconds; the card stays until dismissed.
    virtual void fadeOut(double seconds) = 0;
    // Takes the card off the screen at once; nothing when none is shown.
    virtual void dismiss() = 0;
    // The main screen as the window system the card is drawn through has it (global coordinates): asked
    // where the platform lists no screens, as on a Wayland desktop the program has no channel to, whose
    // windows still go through its X server. None by default.
    virtual std::optional<Rect> mainScreen() const { return std::nullopt; }
    // How many of the window system's pixels make one of the card's points on the screen whose frame (global
    // coordinates) is given: on a high-resolution X11 screen the displays are measured in device pixels,
    // while the card is laid out in points. 1 by default.
    virtual double pixelsPerPoint(const Rect& /*screen*/) const { return 1; }
};

} // namespace fw
